// Replacing a small file so that a crash leaves either the old or the new content,
// never a mix: write a temporary beside it, sync it, rename it over the old one,
// then sync the folder.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace tf {

// Creates the folder if needed. Empty string on success, else what went wrong (the
// old file is then untouched and no temporary is left behind).
std::string WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

}  // namespace tf
