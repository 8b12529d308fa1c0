// File steps of the store. Every system call's result is checked; the only ones whose failure
// is ignored are the clean-up of a file this process itself just created and failed to finish.
#include "platform/store/store_files.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

namespace tf::store_detail {

namespace fs = std::filesystem;

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

namespace {

// A set-aside copy bigger than this is refused rather than read into memory whole.
constexpr std::size_t kMaxCopyBytes = std::size_t{64} << 20;

// Writes the whole view, since one write may take only part of it: if 10 bytes are offered and 4
// accepted, the next pass offers the remaining 6. An empty result means success, so zero bytes
// succeed without a call.
std::string WriteAll(FileSystem& fs, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = fs.Write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrnoText(errno);
        }
        // Without this exit a call that accepts nothing would leave the view unchanged and the
        // loop would spin forever.
        if (n == 0) return "the file system accepted no bytes";
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

std::string Describe(mode_t mode) {
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a folder";
    return "not a regular file";
}

// The stamp is 16 characters plus the terminator and has one-second resolution, which is why
// MoveAside still needs a number suffix for two files set aside in the same second.
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

std::string WriteExclusive(FileSystem& fs, const std::string& path, std::string_view bytes, bool& existed) {
    existed = false;
    // O_EXCL makes the create fail with EEXIST on any existing name, even a dangling link, so past
    // this point the file is known to be ours.
    Fd fd(fs, fs.Open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        existed = errno == EEXIST;
        return "cannot create " + path + ": " + ErrnoText(errno);
    }
    std::string err;
    // The mode given to open() is filtered by the umask; these files must be private regardless.
    if (fs.Fchmod(fd.get(), 0600) != 0) err = "cannot set permissions on " + path + ": " + ErrnoText(errno);
    // From here each step runs only while err is empty, so the first failure is the one reported
    // and every failure reaches the single clean-up below.
    if (err.empty()) {
        if (std::string w = WriteAll(fs, fd.get(), bytes); !w.empty()) err = "cannot write " + path + ": " + w;
    }
    if (err.empty() && fs.Fsync(fd.get()) != 0) err = "cannot sync " + path + ": " + ErrnoText(errno);
    // Closed by hand to catch a late write error. Close() also forgets the descriptor, so the
    // destructor does not close it a second time.
    if (err.empty() && fd.Close() != 0) err = "cannot write " + path + ": " + ErrnoText(errno);
    if (!err.empty()) fs.Unlink(path);  // ours, unfinished, and never handed to anyone
    return err;
}

std::string WriteTemporary(FileSystem& fs, const fs::path& dir, const std::string& prefix, std::string_view bytes,
                           std::string& created) {
    std::string err;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Eight random bytes become 16 hex digits, and sodium_bin2hex adds a terminator, hence 17.
        char random[17];
        unsigned char raw[8];
        randombytes_buf(raw, sizeof raw);
        sodium_bin2hex(random, sizeof random, raw, sizeof raw);
        const std::string path = (dir / (prefix + std::to_string(::getpid()) + "-" + random)).string();
        bool existed = false;
        err = WriteExclusive(fs, path, bytes, existed);
        if (err.empty()) {
            created = path;
            return {};
        }
        // Only a taken name is worth another random one. A full disk or a missing folder would
        // fail the same way each time, so that error is returned at once.
        if (!existed) return err;
    }
    return err;
}

// Only kOk vouches for out: after kTooLarge or kError it may hold the part read so far. An empty
// regular file is kOk with out empty.
ReadResult ReadLimited(FileSystem& fs, const fs::path& path, std::size_t limit, std::string& out) {
    out.clear();
    ReadResult result;
    // Looking first means a device is never even opened (opening one can have effects).
    struct stat st{};
    if (fs.Lstat(path.string(), &st) != 0) {
        result.err = errno;
        result.status = errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kError;
        return result;
    }
    if (!S_ISREG(st.st_mode)) return {ReadStatus::kNotRegular, 0, Describe(st.st_mode)};
    // It may have been swapped since: no following links, no waiting on a pipe, no terminal.
    Fd fd(fs, fs.Open(path.string(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0));
    // With these flags a symbolic link fails as ELOOP and a socket as ENXIO. Both are reported as
    // an odd file, not as a read error.
    if (fd.get() < 0) {
        result.err = errno;
        if (errno == ENOENT) result.status = ReadStatus::kMissing;
        else if (errno == ELOOP || errno == ENXIO) result = {ReadStatus::kNotRegular, 0, "not a regular file"};
        return result;
    }
    // Checks the opened descriptor itself, because the earlier look was at a name that may now
    // lead to another file.
    if (fs.Fstat(fd.get(), &st) != 0) return {ReadStatus::kError, errno, {}};
    if (!S_ISREG(st.st_mode)) return {ReadStatus::kNotRegular, 0, Describe(st.st_mode)};
    // The sign is tested first, since a negative size cast to unsigned would become a huge number.
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > limit) return {ReadStatus::kTooLarge, 0, {}};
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

std::string SyncDirectory(FileSystem& fs, const fs::path& dir) {
    Fd fd(fs, fs.Open(dir.string(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (fd.get() < 0) return "cannot open folder " + dir.string() + " to sync it: " + ErrnoText(errno);
    // The listed errors mean this kind of folder cannot be synced, so they pass as success;
    // others, such as EIO, are reported.
    if (fs.Fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EOPNOTSUPP)
        return "cannot sync folder " + dir.string() + ": " + ErrnoText(errno);
    return {};
}

bool Exists(FileSystem& fs, const fs::path& path) {
    struct stat st;
    // Any failure but ENOENT counts as occupied, so when in doubt MoveAside picks another name
    // rather than risk replacing something.
    return fs.Lstat(path.string(), &st) == 0 || errno != ENOENT;
}

AsideResult MoveAside(FileSystem& fs, const fs::path& path) {
    AsideResult result;
    const std::string base = path.filename().string() + ".corrupt-" + UtcStamp();
    // The first try uses the plain stamped name, the second adds "-2", and so on. Only taken names
    // lead to another pass: the first free one ends the loop, by rename, by copy or with an error.
    for (int n = 1; n <= 1000; ++n) {
        const fs::path target = path.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
        // rename() silently replaces an existing target, so the name has to be checked beforehand.
        if (Exists(fs, target)) continue;
        if (fs.Rename(path.string(), target.string()) == 0) {
            result = {true, true, target, {}};
            break;
        }
        // Saved now because the calls of the copy attempt below overwrite errno.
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
    // Reached with kept still false only when all 1000 names were taken.
    if (!result.kept) {
        result.error = "no free name to move it to";
        return result;
    }
    // The bytes are kept either way; a lost folder entry after a power cut only undoes the move.
    SyncDirectory(fs, path.parent_path());
    return result;
}

void RemoveStaleTemporaries(FileSystem& fs, const fs::path& dir, const std::string& prefix,
                            std::chrono::seconds maxAge) {
    std::error_code ec;
    const std::time_t now = std::time(nullptr);
    // A missing or unreadable folder sets ec and simply ends the loop; this clean-up reports
    // nothing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A name shorter than the prefix does not match, but an empty prefix would match every
        // file in the folder.
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        struct stat st{};
        if (fs.Lstat(it->path().string(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // With a maxAge of 3600, a file aged 3600 seconds stays and one aged 3601 goes. A
        // modification time in the future gives a negative age, so that file stays too.
        if (now - st.st_mtime > maxAge.count()) fs.Unlink(it->path().string());
    }
}

FolderLock::~FolderLock() {
    // Closing the descriptor is what gives up the lock.
    if (fd_ >= 0) fs_->Close(fd_);
}

FolderLock::State FolderLock::Acquire(const fs::path& dir, std::string& detail) {
    // Any outcome but kNotTried is final for this object: after kOtherCopy it stays read-only even
    // if the other holder goes away.
    if (state_ != State::kNotTried) return state_;
    const std::string path = (dir / kLockName).string();
    // Never truncated or written: only its lock matters, so opening it changes nothing.
    Fd fd(*fs_, fs_->Open(path, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600));
    if (fd.get() < 0) {
        // The state stays kNotTried here, so a later call can succeed once the folder exists or
        // permissions change.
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
    do rc = fs_->Flock(fd.get(), LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        // The descriptor moves from the local guard to the member; otherwise the guard would close
        // it on return and drop the lock.
        fd_ = fd.get();
        fd.Release();
        return state_ = State::kHeld;
    }
    if (errno == EWOULDBLOCK) return state_ = State::kOtherCopy;
    detail = "cannot lock " + path + ": " + ErrnoText(errno);
    return state_ = State::kUnsupported;
}

}  // namespace tf::store_detail
