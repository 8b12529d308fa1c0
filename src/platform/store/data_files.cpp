// The data folder's file steps for the rest of the program: the store's own steps, on the real
// file system.
#include "platform/store/data_files.h"

#include "platform/store/store_files.h"

namespace tf {

namespace {

// Forwards file requests to the store's own helpers, turning the public enums into the flags they
// take and their results into FileRead. Reading and opening both report through Outcome. When ok
// and missing are both false, something other than absence stopped the read, and problem holds the
// text.
FileRead Outcome(const store_detail::ReadResult& r, std::size_t maxBytes) {
    FileRead f;
    f.ok = r.status == store_detail::ReadStatus::kOk;
    f.missing = r.status == store_detail::ReadStatus::kMissing;
    f.problem = store_detail::DescribeProblem(r, maxBytes);
    return f;
}

}  // namespace

FileRead ReadSmallFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& out, LinkRule links) {
    return Outcome(store_detail::ReadLimited(SystemFileSystem(), path, maxBytes, out, links == LinkRule::kFollow),
                   maxBytes);
}

int OpenSmallFile(const std::filesystem::path& path, std::size_t maxBytes, LinkRule links, std::uintmax_t& size,
                  FileRead& why) {
    // Starts as -1 so that a failure which leaves fd untouched still returns -1.
    int fd = -1;
    why = Outcome(store_detail::OpenLimited(SystemFileSystem(), path, maxBytes, links == LinkRule::kFollow, fd, size),
                  maxBytes);
    return fd;
}

std::string WriteDataFile(const std::filesystem::path& dir, const std::string& name,
                          std::initializer_list<std::string_view> pieces, Durability durability) {
    // Only kSynced asks for the sync, as the file store does for its settings; kCache passes
    // false.
    return store_detail::ReplaceFile(SystemFileSystem(), dir, name, pieces, durability == Durability::kSynced);
}

std::string MakeDataFolder(const std::filesystem::path& dir) { return store_detail::MakeFolder(dir); }

std::string MakeDataSubfolder(const std::filesystem::path& parent, const std::string& name) {
    return store_detail::MakeInnerFolder(parent, name);
}

void RemoveOldTemporaries(const std::filesystem::path& dir, const std::string& name, std::chrono::seconds maxAge) {
    // The age is passed on unchecked, so a caller without a lock on the folder needs a generous
    // one: kDeadTemporaryAge is 24 * 60 * 60 = 86400 seconds.
    store_detail::RemoveStaleTemporaries(SystemFileSystem(), dir, store_detail::TemporaryPrefix(name), maxAge);
}

}  // namespace tf
