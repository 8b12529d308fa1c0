// File steps of the store. Every system call's result is checked; the only ones whose failure
// is ignored are the clean-up of a file this process itself just created and failed to finish.
#include "platform/store/store_files.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

namespace tf::store_detail {

namespace fs = std::filesystem;

// Turns saving, loading, setting aside and locking into ordered system calls. A replacement is
// written in full to a temporary in the target's folder and then renamed over the target, while a
// load looks at the path, opens it, checks the descriptor again and reads up to a limit. Steps
// that return a string report failure as text and success as an empty string. Errno is turned into
// text or saved before another call can overwrite it. The one state kept between calls is the
// folder lock, whose descriptor has to stay open for as long as the lock is wanted.
std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

namespace {

// A set-aside copy bigger than this is refused rather than read into memory whole.
constexpr std::size_t kMaxCopyBytes = std::size_t{64} << 20;

// A write may take only part of the bytes: if 4 of 10 are accepted, the view moves on and the next
// round offers the other 6. An empty view succeeds without any call.
std::string WriteAll(FileSystem& fs, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = fs.Write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrnoText(errno);
        }
        // Without this, a write that keeps returning 0 would loop forever, since the view would
        // never shrink.
        if (n == 0) return "the file system accepted no bytes";
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// The result is a fragment that callers place after "is". A regular file never gets here:
// OpenLimited calls this only after S_ISREG fails, and MakeInnerFolder words that case itself.
std::string Describe(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a folder";
    return "not a regular file";
}

// The stamp has one-second resolution, so two in the same second are equal; MoveAside adds a
// number to tell such names apart.
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

// O_EXCL makes creation fail if anything already has the name, so an existing file is never
// overwritten. The existed flag separates that case from other failures and lets WriteTemporary
// decide whether another name is worth trying.
std::string WriteExclusive(FileSystem& fs, const std::string& path, Pieces bytes, bool& existed, bool sync) {
    existed = false;
    Fd fd(fs, fs.Open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        existed = errno == EEXIST;
        return "cannot create " + path + ": " + ErrnoText(errno);
    }
    std::string err;
    // The mode given to open() is filtered by the umask; these files must be private regardless.
    if (fs.Fchmod(fd.get(), 0600) != 0) err = "cannot set permissions on " + path + ": " + ErrnoText(errno);
    // The first error is kept: once err is set, the remaining pieces, the sync and the checked
    // close are all skipped and the file is unlinked.
    for (std::string_view piece : bytes) {
        if (!err.empty()) break;
        if (std::string w = WriteAll(fs, fd.get(), piece); !w.empty()) err = "cannot write " + path + ": " + w;
    }
    if (err.empty() && sync && fs.Fsync(fd.get()) != 0) err = "cannot sync " + path + ": " + ErrnoText(errno);
    // Close is checked because some file systems report a delayed write error only here.
    if (err.empty() && fd.Close() != 0) err = "cannot write " + path + ": " + ErrnoText(errno);
    if (!err.empty()) fs.Unlink(path);  // ours, unfinished, and never handed to anyone
    return err;
}

// Only a name collision leads to another attempt, 16 at most; any other failure returns at once.
// The output created is set only on success. The name fs is both a parameter and the namespace
// alias here, which works because lookup before :: ignores variables.
std::string WriteTemporary(FileSystem& fs, const fs::path& dir, const std::string& prefix, Pieces bytes,
                           std::string& created, bool sync) {
    std::string err;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Eight random bytes become 16 hex digits, and the terminating zero makes 17.
        char random[17];
        unsigned char raw[8];
        randombytes_buf(raw, sizeof raw);
        sodium_bin2hex(random, sizeof random, raw, sizeof raw);
        const std::string path = (dir / (prefix + std::to_string(::getpid()) + "-" + random)).string();
        bool existed = false;
        err = WriteExclusive(fs, path, bytes, existed, sync);
        if (err.empty()) {
            created = path;
            return {};
        }
        if (!existed) return err;
    }
    return err;
}

// Rename swaps the name in one step, so a reader sees either the old file or the complete new one.
// With sync set, the content is synced before the rename and the folder after it.
std::string ReplaceFile(FileSystem& fs, const fs::path& dir, const std::string& name, Pieces bytes, bool sync,
                        bool* renamed) {
    if (renamed) *renamed = false;
    std::string tmp;
    if (std::string err = WriteTemporary(fs, dir, TemporaryPrefix(name), bytes, tmp, sync); !err.empty()) return err;
    const std::string target = (dir / name).string();
    if (fs.Rename(tmp, target) != 0) {
        const int rename_err = errno;
        fs.Unlink(tmp);
        return "cannot replace " + target + ": " + ErrnoText(rename_err);
    }
    // Set before the folder sync, so a caller can get an error text with renamed true: the new
    // file is in place, but its folder entry may not survive a power cut.
    if (renamed) *renamed = true;
    return sync ? SyncDirectory(fs, dir) : std::string();
}

// Builds the path one part at a time: for /a/b it handles /, then /a, then /a/b. An empty path
// counts as success.
std::string MakeFolder(const fs::path& dir) {
    if (dir.empty()) return {};
    fs::path sofar;
    for (const fs::path& part : dir) {
        sofar /= part;
        // What is there already is left to the last check (some systems refuse mkdir("/")).
        struct stat there{};
        if (::stat(sofar.c_str(), &there) == 0) continue;
        // EEXIST is accepted because another process may create the folder between the stat and
        // the mkdir; the final check still rejects anything that is not a folder.
        if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot create folder " + sofar.string() + ": " + ErrnoText(errno);
    }
    struct stat st{};
    if (::stat(dir.c_str(), &st) != 0) return "cannot use folder " + dir.string() + ": " + ErrnoText(errno);
    if (!S_ISDIR(st.st_mode)) return dir.string() + " is not a folder";
    return {};
}

std::string MakeInnerFolder(const fs::path& parent, const std::string& name) {
    const fs::path path = parent / name;
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return "cannot create folder " + path.string() + ": " + ErrnoText(errno);
    // Opened without following a link, so the check and the mode change are of the folder itself.
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Saved first, as the lstat below, which only serves to find a clearer message, may change
        // errno.
        const int err = errno;
        struct stat st{};
        if (::lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
            return path.string() + " is " + (S_ISREG(st.st_mode) ? std::string("a file") : Describe(st.st_mode)) +
                   ", not a folder of the game's own";
        return "cannot open folder " + path.string() + ": " + ErrnoText(err);
    }
    struct stat st{};
    std::string problem;
    // For a mode of 0755, masking with 077 gives 055, so the folder is tightened; 0700 gives 0 and
    // is left alone.
    if (::fstat(fd, &st) != 0) problem = "cannot open folder " + path.string() + ": " + ErrnoText(errno);
    else if ((st.st_mode & 077) != 0 && st.st_uid == ::geteuid()) (void)::fchmod(fd, 0700);  // an older build made it 0755
    ::close(fd);
    return problem;
}

// On kOk the caller owns fd_out and must close it; on any other status it is -1 and size is not
// set.
ReadResult OpenLimited(FileSystem& fs, const fs::path& path, std::size_t limit, bool followLinks, int& fd_out,
                       std::uintmax_t& size) {
    fd_out = -1;
    ReadResult result;
    // Looking first means a device is never even opened (opening one can have effects).
    struct stat st{};
    if ((followLinks ? fs.Stat(path.string(), &st) : fs.Lstat(path.string(), &st)) != 0) {
        result.err = errno;
        // ENOTDIR means a parent in the path is not a folder, so the file cannot exist either.
        result.status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::kMissing : ReadStatus::kError;
        return result;
    }
    if (!S_ISREG(st.st_mode)) return {ReadStatus::kNotRegular, 0, Describe(st.st_mode)};
    // It may have been swapped since: no waiting on a pipe, no terminal, and (unless asked) no
    // following links.
    Fd fd(fs, fs.Open(path.string(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW), 0));
    if (fd.get() < 0) {
        result.err = errno;
        // ELOOP is what O_NOFOLLOW gives when the last part is a link, and ENXIO is what opening a
        // socket gives.
        if (errno == ENOENT) result.status = ReadStatus::kMissing;
        else if (errno == ELOOP || errno == ENXIO) result = {ReadStatus::kNotRegular, 0, "not a regular file"};
        return result;
    }
    if (fs.Fstat(fd.get(), &st) != 0) return {ReadStatus::kError, errno, {}};
    if (!S_ISREG(st.st_mode)) return {ReadStatus::kNotRegular, 0, Describe(st.st_mode)};
    // A file of exactly limit bytes is accepted; one byte more is refused.
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > limit) return {ReadStatus::kTooLarge, 0, {}};
    size = static_cast<std::uintmax_t>(st.st_size);
    fd_out = fd.get();
    fd.Release();
    return {ReadStatus::kOk, 0, {}};
}

// On a read error or an overrun, out may hold the part read so far, so check the status before
// using it.
ReadResult ReadLimited(FileSystem& fs, const fs::path& path, std::size_t limit, std::string& out, bool followLinks) {
    out.clear();
    int raw = -1;
    std::uintmax_t size = 0;
    const ReadResult opened = OpenLimited(fs, path, limit, followLinks, raw, size);
    if (opened.status != ReadStatus::kOk) return opened;
    Fd fd(fs, raw);
    char buf[16384];
    for (;;) {
        const ssize_t n = fs.Read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {ReadStatus::kError, errno, {}};
        }
        if (n == 0) return {ReadStatus::kOk, 0, {}};
        // The size was checked, but the file can still grow while it is read.
        if (out.size() + static_cast<std::size_t>(n) > limit) return {ReadStatus::kTooLarge, 0, {}};
        out.append(buf, static_cast<std::size_t>(n));
    }
}

std::string DescribeProblem(const ReadResult& result, std::size_t limit) {
    switch (result.status) {
        case ReadStatus::kOk: return {};
        case ReadStatus::kMissing: return "it does not exist";
        case ReadStatus::kNotRegular: return "it is " + result.what + ", not a file";
        case ReadStatus::kTooLarge: return "it is larger than " + std::to_string(limit) + " bytes";
        case ReadStatus::kError: return ErrnoText(result.err);
    }
    return {};
}

// Syncing a file does not cover its name; that lives in the folder, which needs its own fsync
// after a rename.
std::string SyncDirectory(FileSystem& fs, const fs::path& dir) {
    Fd fd(fs, fs.Open(dir.string(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (fd.get() < 0) return "cannot open folder " + dir.string() + " to sync it: " + ErrnoText(errno);
    // These three codes are how a file system says it cannot sync a folder, so they count as
    // success.
    if (fs.Fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EOPNOTSUPP)
        return "cannot sync folder " + dir.string() + ": " + ErrnoText(errno);
    return {};
}

// Lstat also sees a dangling link. Any error but ENOENT counts as existing, so a name that cannot
// be checked is treated as taken.
bool Exists(FileSystem& fs, const fs::path& path) {
    struct stat st;
    return fs.Lstat(path.string(), &st) == 0 || errno != ENOENT;
}

// Tries a rename first and falls back to a copy, which leaves the original at its path. For
// prefs.dat the first name is prefs.dat.corrupt- plus the stamp, and later ones end in -2, -3 and
// so on.
AsideResult MoveAside(FileSystem& fs, const fs::path& path) {
    AsideResult result;
    const std::string base = path.filename().string() + ".corrupt-" + UtcStamp();
    for (int n = 1; n <= 1000; ++n) {
        const fs::path target = path.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
        if (Exists(fs, target)) continue;
        if (fs.Rename(path.string(), target.string()) == 0) {
            // The second flag tells the two outcomes apart: true when the file itself was moved,
            // false when only a copy was made.
            result = {true, true, target, {}};
            break;
        }
        const std::string rename_err = ErrnoText(errno);
        std::string bytes;
        const ReadResult read = ReadLimited(fs, path, kMaxCopyBytes, bytes);
        if (read.status != ReadStatus::kOk) {
            result.error = "rename failed (" + rename_err + ") and " +
                           (read.status == ReadStatus::kNotRegular ? "it cannot be copied, being " + read.what
                                                                   : std::string("it cannot be copied"));
            return result;
        }
        bool existed = false;
        if (std::string err = WriteExclusive(fs, target.string(), bytes, existed); !err.empty()) {
            result.error = "rename failed (" + rename_err + "), copy failed (" + err + ")";
            return result;
        }
        result = {true, false, target, {}};
        break;
    }
    if (!result.kept) {
        result.error = "no free name to move it to";
        return result;
    }
    // The bytes are kept either way; a lost folder entry after a power cut only undoes the move.
    SyncDirectory(fs, path.parent_path());
    return result;
}

// A failure to open or step through the folder ends the sweep quietly. Links are left alone, since
// lstat does not report them as regular files.
void RemoveStaleTemporaries(FileSystem& fs, const fs::path& dir, const std::string& prefix,
                            std::chrono::seconds maxAge) {
    std::error_code ec;
    const std::time_t now = std::time(nullptr);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        struct stat st{};
        if (fs.Lstat(it->path().string(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // With a maxAge of 60, a file 60 seconds old stays and one of 61 goes; zero or less
        // removes every match whatever its age.
        if (maxAge.count() <= 0 || now - st.st_mtime > maxAge.count()) fs.Unlink(it->path().string());
    }
}

// Closing the descriptor releases the lock, so fs_ must still be valid here.
FolderLock::~FolderLock() {
    if (fd_ >= 0) fs_->Close(fd_);
}

// An outcome stored in state_ is final and is returned by later calls. Two exits store nothing, so
// the next call tries again: kUnopenable, and a lock file that could not be created.
FolderLock::State FolderLock::Acquire(const fs::path& dir, std::string& detail) {
    if (state_ != State::kNotTried) return state_;
    const std::string path = (dir / kLockName).string();
    // Never truncated or written: only its lock matters, so opening it changes nothing.
    Fd fd(*fs_, fs_->Open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600));
    if (fd.get() < 0 && (errno == EACCES || errno == EPERM) && Exists(*fs_, path)) {
        // A lock file we may not write can still be locked: flock needs only a descriptor.
        Fd reader(*fs_, fs_->Open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0));
        if (reader.get() < 0) {
            if (errno != EACCES && errno != EPERM) {
                detail = "cannot open " + path + ": " + ErrnoText(errno);
                return state_ = State::kUnsupported;
            }
            // Whoever made it may be saving here now; writing blind could save over them.
            detail = "cannot open " + path + " (" + ErrnoText(errno) + ")";
            return State::kUnopenable;
        }
        fd.Swap(reader);
    }
    if (fd.get() < 0) {
        // The folder is missing or cannot be written, so there is no lock file to hold. The state
        // stays kNotTried and detail is left as it was.
        if (errno == ENOENT || errno == EACCES || errno == EROFS || errno == EPERM) return state_;
        detail = "cannot open " + path + ": " + ErrnoText(errno);
        return state_ = State::kUnsupported;
    }
    struct stat st{};
    if (fs_->Fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        detail = path + " is not a regular file";
        return state_ = State::kUnsupported;
    }
    int rc;
    // LOCK_NB returns at once instead of waiting for the other holder; only a signal interruption
    // is retried.
    do rc = fs_->Flock(fd.get(), LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        fd_ = fd.get();
        fd.Release();
        return state_ = State::kHeld;
    }
    // A flock belongs to the open file rather than the process, so a second store in this same
    // process also ends up here.
    if (errno == EWOULDBLOCK) return state_ = State::kOtherCopy;
    detail = "cannot lock " + path + ": " + ErrnoText(errno);
    return state_ = State::kUnsupported;
}

}  // namespace tf::store_detail
