// Pictures kept between runs: the pixels of a drawn picture are written to a folder
// the first time and read back on later starts, so a start does not draw its art
// again. Files belong to one build of the program (its build ID names their folder;
// the picture files of other builds' folders are removed, and the folders once empty)
// and carry their key and a checksum, so a
// file from another build, a damaged file or a hash collision is never shown: the
// picture is drawn again and the file rewritten. Off until a folder is given, and
// when the folder (or a folder in it) is a link: nothing there is ever followed.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tf::art {

// Empty turns keeping off. A program without a build ID keeps nothing.
void KeepPicturesIn(const std::filesystem::path& folder);
// Where this build keeps its pictures (empty when off).
std::filesystem::path KeptPicturesFolder();

// The pixels of the picture named by key (every argument that changes its look),
// width x height: read from the folder when an intact file of it is there, else drawn
// by draw and written there.
std::vector<std::uint32_t> DrawKept(const std::string& key, int width, int height,
                                    const std::function<std::vector<std::uint32_t>()>& draw);

// For tests: keep under this build name instead of the program's build ID.
void KeepPicturesIn(const std::filesystem::path& folder, const std::string& buildName);

}  // namespace tf::art
