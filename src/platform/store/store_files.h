// File steps of the store, every one through the FileSystem seam: private files written whole
// and synced under a name nobody else holds, bounded reads of regular files only, folder syncs,
// setting a damaged file aside, and the lock that makes one store per folder the writer.
// Invariants: no step follows a symbolic link at the last path component, reads anything but a
// regular file, blocks on a special file, or removes or replaces a name it did not itself create
// (new files are created with O_EXCL, set-aside names are checked free first).
#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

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

private:
    FileSystem* fs_;
    int fd_;
};

// Creates path exclusively with mode 0600 (whatever the umask), writes bytes, syncs and closes
// it. Empty on success, else what went wrong; a file this call created is removed on failure.
// `existed` is set when the name was already taken (nothing was touched then).
std::string WriteExclusive(FileSystem& fs, const std::string& path, std::string_view bytes, bool& existed);

// Writes bytes into a new temporary "<prefix><pid>-<random>" in dir; `created` receives its
// path on success. A name someone else holds is never reused or removed.
std::string WriteTemporary(FileSystem& fs, const std::filesystem::path& dir, const std::string& prefix,
                           std::string_view bytes, std::string& created);

enum class ReadStatus { kOk, kMissing, kNotRegular, kTooLarge, kError };

struct ReadResult {
    ReadStatus status = ReadStatus::kError;
    int err = 0;         // kError: the errno
    std::string what;    // kNotRegular: what it is ("a named pipe", ...)
};

// Reads a regular file of at most limit bytes into out. A special file or a symbolic link is
// reported as kNotRegular without being read (or, for a device, without being opened).
ReadResult ReadLimited(FileSystem& fs, const std::filesystem::path& path, std::size_t limit, std::string& out);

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
// saves that died. Younger ones may belong to a save still running elsewhere and stay.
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
    };
    explicit FolderLock(FileSystem& fs) : fs_(&fs) {}
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    ~FolderLock();
    // Tries once without waiting, unless already decided; `detail` explains kUnsupported.
    State Acquire(const std::filesystem::path& dir, std::string& detail);
    State state() const { return state_; }

private:
    FileSystem* fs_;
    int fd_ = -1;
    State state_ = State::kNotTried;
};

inline constexpr const char* kLockName = "store.lock";

}  // namespace tf::store_detail
