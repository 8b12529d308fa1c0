// File steps of the store, every one through the FileSystem seam: private files written whole
// and synced under a name nobody else holds, bounded reads of regular files only, folder syncs,
// setting a damaged file aside, and the lock that makes one store per folder the writer.
// Invariants: no step follows a symbolic link at the last path component (but a read of a file
// a player named, when asked), reads anything but a regular file, blocks on a special file, or
// removes or replaces a name it did not itself create (new files are created with O_EXCL,
// set-aside names are checked free first).
#pragma once
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "platform/store/file_system.h"

namespace tf::store_detail {

std::string ErrnoText(int err);

// Closes on scope exit so every early return releases its descriptor.
class Fd {
public:
    Fd(FileSystem& fs, int fd) : fs_(&fs), fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) fs_->Close(fd_);
    }
    int get() const { return fd_; }
    // close() can report a deferred write error, so the write paths call it explicitly.
    int Close() {
        const int rc = fs_->Close(fd_);
        fd_ = -1;
        return rc;
    }
    void Release() { fd_ = -1; }  // the caller keeps the descriptor
    void Swap(Fd& other) { std::swap(fd_, other.fd_); }

private:
    FileSystem* fs_;
    int fd_;
};

// The bytes of one file, given in pieces so a large one is never copied into one buffer.
using Pieces = std::initializer_list<std::string_view>;

// Creates path exclusively with mode 0600 (whatever the umask), writes bytes, syncs (unless
// `sync` is false) and closes it. Empty on success, else what went wrong; a file this call
// created is removed on failure. `existed` is set when the name was already taken (nothing was
// touched then).
std::string WriteExclusive(FileSystem& fs, const std::string& path, Pieces bytes, bool& existed, bool sync = true);
inline std::string WriteExclusive(FileSystem& fs, const std::string& path, std::string_view bytes, bool& existed) {
    return WriteExclusive(fs, path, {bytes}, existed);
}

// Writes bytes into a new temporary "<prefix><pid>-<random>" in dir; `created` receives its
// path on success. A name someone else holds is never reused or removed.
std::string WriteTemporary(FileSystem& fs, const std::filesystem::path& dir, const std::string& prefix, Pieces bytes,
                           std::string& created, bool sync = true);
inline std::string WriteTemporary(FileSystem& fs, const std::filesystem::path& dir, const std::string& prefix,
                                  std::string_view bytes, std::string& created) {
    return WriteTemporary(fs, dir, prefix, {bytes}, created);
}

// The name of name's temporaries: "<name>.tmp-", then the writer's pid and a random part.
inline std::string TemporaryPrefix(const std::string& name) { return name + ".tmp-"; }

// Replaces dir/name with bytes: a temporary of its own written whole (and synced, when `sync`),
// renamed over the old file, and the folder synced (when `sync`). A link at dir/name is itself
// replaced, never followed. Empty once the new file is in place, else why (the old file, or,
// when only the folder sync failed, possibly already the new one, is whole).
// `renamed`, when given, says whether the new file took the name (even if the sync then failed).
std::string ReplaceFile(FileSystem& fs, const std::filesystem::path& dir, const std::string& name, Pieces bytes,
                        bool sync = true, bool* renamed = nullptr);

// Makes a folder the program keeps files in: the missing folders on the way are created with
// mode 0700. The folder itself may be reached through links (it is the player's choice).
// Empty when it is a folder now, else why not.
std::string MakeFolder(const std::filesystem::path& dir);

// Makes parent/name, a folder of the program's own inside one of its folders, never reached
// through a link: created with mode 0700 when missing, tightened to 0700 when it is ours and
// open to others; a link, a file or anything else at the name is refused (and left alone).
// Empty when it is a usable folder, else why not ("... is a symbolic link").
std::string MakeInnerFolder(const std::filesystem::path& parent, const std::string& name);

enum class ReadStatus { kOk, kMissing, kNotRegular, kTooLarge, kError };

struct ReadResult {
    ReadStatus status = ReadStatus::kError;
    int err = 0;         // kError: the errno
    std::string what;    // kNotRegular: what it is ("a named pipe", ...)
};

// Reads a regular file of at most limit bytes into out. A special file or a symbolic link is
// reported as kNotRegular without being read (or, for a device, without being opened).
// With followLinks, a link to a regular file is read (a path a player hands the program).
ReadResult ReadLimited(FileSystem& fs, const std::filesystem::path& path, std::size_t limit, std::string& out,
                       bool followLinks = false);

// Opens a regular file of at most limit bytes for reading, as ReadLimited checks it; fd receives
// the descriptor (the caller closes it) and size its size when the status is kOk.
ReadResult OpenLimited(FileSystem& fs, const std::filesystem::path& path, std::size_t limit, bool followLinks, int& fd,
                       std::uintmax_t& size);

// What a ReadResult says, for a message: "it is a named pipe", "it is larger than N bytes".
std::string DescribeProblem(const ReadResult& result, std::size_t limit);

// Syncs the folder, so a finished rename or link survives a power cut. A folder that cannot be
// synced at all on its filesystem (EINVAL, ENOTSUP) counts as synced; any other failure is one.
std::string SyncDirectory(FileSystem& fs, const std::filesystem::path& dir);

// lstat that says whether anything at all is at path (a dangling link is something).
bool Exists(FileSystem& fs, const std::filesystem::path& path);

struct AsideResult {
    bool kept = false;   // the original now lives under `where` (or a copy of it does)
    bool moved = false;  // false: copied, the original is still in place
    std::filesystem::path where;
    std::string error;
};

// Puts a damaged or odd file out of the way under <name>.corrupt-<UTC time>, never replacing an
// earlier one: the player (or support) may still want it back. Falls back to a copy when the
// rename fails, for regular files only.
AsideResult MoveAside(FileSystem& fs, const std::filesystem::path& path);

// Removes regular files "<prefix>..." in dir last changed more than maxAge ago: temporaries of
// saves that died. Younger ones may belong to a save still running elsewhere and stay; a maxAge
// of 0 removes them all (for the holder of the folder's lock, the only one that writes there).
void RemoveStaleTemporaries(FileSystem& fs, const std::filesystem::path& dir, const std::string& prefix,
                            std::chrono::seconds maxAge);

// The advisory lock on <dir>/store.lock that makes one store at a time the folder's writer.
class FolderLock {
public:
    enum class State {
        kNotTried,    // or could not open the lock file (no folder, no permission): try again later
        kHeld,        // this store is the writer
        kOtherCopy,   // another store holds it: this one must not write
        kUnsupported, // the filesystem cannot lock; writing goes ahead unlocked
        kUnopenable,  // store.lock exists but this process may not open it: another copy may hold
                      // it, so this one must not write; tried again at the next write
    };
    explicit FolderLock(FileSystem& fs) : fs_(&fs) {}
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();
    // Tries once without waiting, unless already decided; `detail` explains kUnsupported and
    // kUnopenable.
    State Acquire(const std::filesystem::path& dir, std::string& detail);
    State state() const { return state_; }

private:
    FileSystem* fs_;
    int fd_ = -1;
    State state_ = State::kNotTried;
};

inline constexpr const char* kLockName = "store.lock";

}  // namespace tf::store_detail
