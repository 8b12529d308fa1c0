// The file store: settings kept encrypted in <directory>/prefs.dat.
// Invariants: prefs.dat is only ever replaced by rename of a fully written and synced temporary,
// so after a crash it holds either the previous or the new save; a file that cannot be read is
// never deleted or overwritten - it is moved (or copied) aside first, and when that fails too
// the store refuses to save; no exception leaves this file.
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>

#include "platform/store/basic_store.h"
#include "platform/store/prefs_codec.h"

namespace tf {
namespace store_detail {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefsName = "prefs.dat";
constexpr const char* kKeyName = "store.key";
// A hand-written passphrase fits easily; anything bigger is not a key file we made.
constexpr std::size_t kMaxKeyFileBytes = 4096;

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// Closes on scope exit so every early return in the I/O paths releases its descriptor.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // close() can report a deferred write error, so the write paths call it explicitly.
    int Close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

// Makes a finished rename durable. Some filesystems cannot sync a directory at all; the rename
// itself has already happened then, so that is not reported as a failed save.
void SyncDirectory(const fs::path& dir) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

// Empty string on success, otherwise what went wrong.
std::string WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return ErrnoText(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

// Writes a new file at path with mode 0600 and syncs it. Empty string on success.
std::string WriteNewFile(const fs::path& path, std::string_view bytes, int extra_flags) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | extra_flags, 0600));
    if (fd.get() < 0) return "cannot create " + path.string() + ": " + ErrnoText(errno);
    // The mode given to open() is filtered by the umask; the key file must be private regardless.
    if (::fchmod(fd.get(), 0600) != 0) return "cannot set permissions on " + path.string() + ": " + ErrnoText(errno);
    if (std::string err = WriteAll(fd.get(), bytes); !err.empty()) return "cannot write " + path.string() + ": " + err;
    if (::fsync(fd.get()) != 0) return "cannot sync " + path.string() + ": " + ErrnoText(errno);
    if (fd.Close() != 0) return "cannot write " + path.string() + ": " + ErrnoText(errno);
    return {};
}

enum class ReadStatus { kOk, kMissing, kTooLarge, kError };

// Reads at most limit bytes; a file with more is reported as too large without reading it all.
ReadStatus ReadLimited(const fs::path& path, std::size_t limit, std::string& out, int& err) {
    out.clear();
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        err = errno;
        return err == ENOENT ? ReadStatus::kMissing : ReadStatus::kError;
    }
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return ReadStatus::kError;
        }
        if (n == 0) return ReadStatus::kOk;
        if (out.size() + static_cast<std::size_t>(n) > limit) return ReadStatus::kTooLarge;
        out.append(buf, static_cast<std::size_t>(n));
    }
}

bool Exists(const fs::path& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

struct AsideResult {
    bool kept = false;  // the bytes now live under `where`
    bool moved = false; // false: copied, the original is still in place
    fs::path where;
    std::string error;
};

// Puts a damaged file out of the way under <name>.corrupt-<UTC time>, never replacing an
// earlier one: the player (or support) may still want the bytes back.
AsideResult MoveAside(const fs::path& path) {
    AsideResult result;
    const std::string base = path.filename().string() + ".corrupt-" + UtcStamp();
    for (int n = 1; n <= 1000 && !result.kept; ++n) {
        fs::path target = path.parent_path() / (n == 1 ? base : base + "-" + std::to_string(n));
        if (Exists(target)) continue;
        if (::rename(path.c_str(), target.c_str()) == 0) {
            result = {true, true, target, {}};
            break;
        }
        const int rename_err = errno;
        std::error_code ec;
        if (fs::copy_file(path, target, fs::copy_options::none, ec)) {
            result = {true, false, target, {}};
            break;
        }
        result.error = "rename failed (" + ErrnoText(rename_err) + "), copy failed (" + ec.message() + ")";
        // A half-made copy must not pose as the kept original.
        fs::remove(target, ec);
        return result;
    }
    if (!result.kept) {
        if (result.error.empty()) result.error = "no free name to move it to";
        return result;
    }
    SyncDirectory(path.parent_path());
    return result;
}

class FileStore final : public BasicStore {
public:
    FileStore(fs::path directory, std::string setting)
        : dir_(std::move(directory)), setting_(std::move(setting)) {}

    void Open();

protected:
    bool Flush() override;

private:
    fs::path prefs_path() const { return dir_ / kPrefsName; }
    // Finds or creates the secret; empty string on success. Sets blocked_ when the only way
    // forward would lose a key that may still decrypt something.
    std::string ResolveKey();
    enum class KeyFile { kUsable, kMissing, kUnreadable, kUnusable };
    KeyFile ReadKeyFile();  // sets key_ when usable, read_error_ when unreadable
    std::string CreateKeyFile();
    void Load();

    fs::path dir_;
    std::string setting_;  // empty: the key lives in store.key
    std::optional<SecretKey> key_;
    bool prefs_checked_ = false;  // prefs.dat was loaded, moved aside or found missing
    std::string blocked_;         // non-empty: why Save must not write
    std::string read_error_;
};

std::string FileStore::CreateKeyFile() {
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    char hex[sizeof raw * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    sodium_memzero(raw, sizeof raw);
    const std::string text = std::string(hex) + "\n";
    sodium_memzero(hex, sizeof hex);

    const fs::path key_path = dir_ / kKeyName;
    const fs::path tmp = dir_ / (std::string(kKeyName) + ".tmp");
    if (std::string err = WriteNewFile(tmp, text, O_TRUNC); !err.empty()) {
        ::unlink(tmp.c_str());
        return err;
    }
    // link() rather than rename(): it fails instead of replacing a key another instance made
    // meanwhile, and a key once handed out must never change under a written prefs.dat.
    const int rc = ::link(tmp.c_str(), key_path.c_str());
    const int link_err = errno;
    ::unlink(tmp.c_str());
    if (rc != 0 && link_err != EEXIST) return "cannot create " + key_path.string() + ": " + ErrnoText(link_err);
    SyncDirectory(dir_);
    if (rc == 0) {
        key_ = DeriveKey(text.substr(0, text.size() - 1));
        return {};
    }
    // Someone else made one first; theirs is the key now.
    if (ReadKeyFile() == KeyFile::kUsable) return {};
    return key_path.string() + " appeared while creating it and is unusable";
}

FileStore::KeyFile FileStore::ReadKeyFile() {
    std::string text;
    int err = 0;
    const ReadStatus status = ReadLimited(dir_ / kKeyName, kMaxKeyFileBytes, text, err);
    if (status == ReadStatus::kMissing) return KeyFile::kMissing;
    if (status == ReadStatus::kError) {
        read_error_ = ErrnoText(err);
        return KeyFile::kUnreadable;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (status == ReadStatus::kTooLarge || text.empty()) return KeyFile::kUnusable;
    key_ = DeriveKey(text);
    sodium_memzero(text.data(), text.size());
    return KeyFile::kUsable;
}

std::string FileStore::ResolveKey() {
    if (!setting_.empty()) {
        key_ = DeriveKey(setting_);
        return {};
    }
    const fs::path key_path = dir_ / kKeyName;
    switch (ReadKeyFile()) {
        case KeyFile::kUsable:
            return {};
        case KeyFile::kMissing:
            return CreateKeyFile();
        case KeyFile::kUnreadable:
            // Making a new key would orphan whatever the current one encrypted.
            blocked_ = "cannot read " + key_path.string() + " (" + read_error_ + ")";
            return blocked_;
        case KeyFile::kUnusable:
            break;
    }
    // An empty or huge key file cannot be one we wrote; keep it for a later look and start over.
    const AsideResult aside = MoveAside(key_path);
    if (!aside.kept) {
        blocked_ = key_path.string() + " is unusable and could not be moved aside: " + aside.error;
        return blocked_;
    }
    if (!aside.moved) ::unlink(key_path.c_str());  // the copy keeps the bytes; free the name
    WarnNoThrow(key_path.string() + " was unusable; moved it to " + aside.where.string() +
                " and made a new key");
    return CreateKeyFile();
}

void FileStore::Load() {
    const fs::path path = prefs_path();
    std::string bytes;
    int err = 0;
    std::string reason;
    switch (ReadLimited(path, kMaxFileBytes, bytes, err)) {
        case ReadStatus::kMissing:
            prefs_checked_ = true;
            return;
        case ReadStatus::kTooLarge:
            reason = "file is larger than 1 MiB";
            break;
        case ReadStatus::kError:
            reason = "cannot read it: " + ErrnoText(err);
            break;
        case ReadStatus::kOk:
            if (auto decoded = Decode(bytes, *key_, reason)) {
                entries() = std::move(*decoded);
                prefs_checked_ = true;
                return;
            }
            break;
    }
    const AsideResult aside = MoveAside(path);
    if (!aside.kept) {
        blocked_ = path.string() + " could not be read and could not be moved aside";
        WarnNoThrow("settings file " + path.string() + " could not be used (" + reason +
                    "); it could not be moved aside either (" + aside.error +
                    "), so it is left as it is and settings will not be saved");
        return;
    }
    prefs_checked_ = true;
    WarnNoThrow("settings file " + path.string() + " could not be used (" + reason + "); " +
                (aside.moved ? "moved it to " : "copied it to ") + aside.where.string() +
                " and started with empty settings");
}

void FileStore::Open() {
    if (!InitSodium()) {
        blocked_ = "the encryption library failed to start";
        WarnNoThrow("settings cannot be loaded or saved: " + blocked_);
        return;
    }
    std::error_code ec;
    fs::create_directories(dir_, ec);
    if (ec) {
        // Nothing exists there to load; Save tries again, in case the folder becomes available.
        WarnNoThrow("cannot create data folder " + dir_.string() + " (" + ec.message() +
                    "); starting with empty settings");
        return;
    }
    // A temporary left by a crash mid-save is an unfinished write; prefs.dat is still whole.
    ::unlink((dir_ / (std::string(kPrefsName) + ".tmp")).c_str());
    if (std::string err = ResolveKey(); !err.empty()) {
        WarnNoThrow("settings key unavailable: " + err + "; starting with empty settings" +
                    (blocked_.empty() ? "" : " that will not be saved"));
        return;
    }
    Load();
}

bool FileStore::Flush() {
    try {
        if (!blocked_.empty()) {
            WarnNoThrow("settings not saved: " + blocked_);
            return false;
        }
        std::error_code ec;
        fs::create_directories(dir_, ec);
        if (ec) {
            WarnNoThrow("settings not saved: cannot create data folder " + dir_.string() + " (" + ec.message() + ")");
            return false;
        }
        const fs::path path = prefs_path();
        if (!prefs_checked_ && Exists(path)) {
            // It appeared after we failed to look at it; overwriting it could destroy a real save.
            WarnNoThrow("settings not saved: " + path.string() + " exists but was never loaded");
            return false;
        }
        if (!key_) {
            if (std::string err = ResolveKey(); !err.empty()) {
                WarnNoThrow("settings not saved: " + err);
                return false;
            }
        }
        const auto file = Encode(entries(), *key_);
        if (!file) {
            WarnNoThrow("settings not saved: they would take more than 1 MiB");
            return false;
        }
        const fs::path tmp = dir_ / (std::string(kPrefsName) + ".tmp");
        if (std::string err = WriteNewFile(tmp, *file, O_TRUNC); !err.empty()) {
            ::unlink(tmp.c_str());
            WarnNoThrow("settings not saved: " + err);
            return false;
        }
        if (::rename(tmp.c_str(), path.c_str()) != 0) {
            const int rename_err = errno;
            ::unlink(tmp.c_str());
            WarnNoThrow("settings not saved: cannot replace " + path.string() + ": " + ErrnoText(rename_err));
            return false;
        }
        SyncDirectory(dir_);
        prefs_checked_ = true;
        return true;
    } catch (...) {
        WarnNoThrow("settings not saved: out of memory");
        return false;
    }
}

}  // namespace
}  // namespace store_detail

std::unique_ptr<Store> OpenFileStore(const FileStoreOptions& options) {
    std::string setting = options.key;
    if (setting.empty()) {
        if (const char* env = std::getenv("TILEFALL_STORE_KEY")) setting = env;
    }
    try {
        auto store = std::make_unique<store_detail::FileStore>(options.directory, setting);
        store->Open();
        return store;
    } catch (...) {
        // Whatever failed midway left prefs.dat unaccounted for, and a fresh store will not
        // write over a prefs.dat it never looked at.
        store_detail::WarnNoThrow("settings could not be loaded (out of memory); starting with empty settings");
        return std::make_unique<store_detail::FileStore>(options.directory, setting);
    }
}

}  // namespace tf
