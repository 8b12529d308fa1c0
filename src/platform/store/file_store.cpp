// The file store: settings kept encrypted in <directory>/prefs.dat.
// Invariants: prefs.dat is only ever replaced by rename of a fully written and synced temporary
// that this store created under a name of its own, so after a crash it holds either the previous
// or the new save; a save is reported done only once the rename and the folder sync succeeded;
// only the store holding the folder's lock writes anything there, and a store without it never
// changes the folder; a file that cannot be read (damaged, or a pipe, socket, device, link or
// folder in its place) is never deleted or overwritten - it is moved (or copied) aside first, and
// when that fails too the store refuses to save; one that is fine but cannot be read just now is
// left alone and the store refuses to save; no exception leaves this file.
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "platform/store/basic_store.h"
#include "platform/store/prefs_codec.h"
#include "platform/store/store_files.h"

namespace tf {
namespace store_detail {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPrefsName = "prefs.dat";
constexpr const char* kKeyName = "store.key";
constexpr const char* kKeyTempPrefix = "store.key.tmp-";
// A hand-written passphrase fits easily; anything bigger is not a key file we made.
constexpr std::size_t kMaxKeyFileBytes = 4096;
// A save takes well under a second, so a temporary a day old belongs to a save that died, even on
// a filesystem where the folder lock is not enforced and another copy could be writing.
constexpr std::chrono::seconds kStaleTemporaryAge{24 * 60 * 60};

// link() errors that mean "this filesystem has no hard links" rather than a failed write.
bool LinkUnsupported(int err) {
    // EMLINK: a file system that allows no second link at all (the browser's in-memory one) says "too many".
    return err == EPERM || err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS || err == EMLINK;
}

class FileStore final : public BasicStore {
public:
    // The store's folder is parent/subfolder (parent itself when subfolder is empty).
    FileStore(fs::path parent, std::string subfolder, std::string setting, FileSystem& files)
        : parent_(std::move(parent)),
          subfolder_(std::move(subfolder)),
          dir_(subfolder_.empty() ? parent_ : parent_ / subfolder_),
          setting_(std::move(setting)),
          fs_(files),
          lock_(files) {}

    // Makes the store's folder where missing: empty when it is usable, else why not. A
    // subfolder is never reached through a link.
    std::string PrepareFolder() const {
        if (std::string err = MakeFolder(parent_); !err.empty() || subfolder_.empty()) return err;
        return MakeInnerFolder(parent_, subfolder_);
    }

    void Open();

protected:
    bool Flush() override;

private:
    fs::path prefs_path() const { return dir_ / kPrefsName; }
    // Takes the folder's lock if it can; false when another store holds it (said once).
    bool MayWrite();
    // Finds or creates the secret; empty string on success. Sets blocked_ when the only way
    // forward would lose a key that may still decrypt something.
    std::string ResolveKey();
    enum class KeyFile { kUsable, kMissing, kUnreadable, kUnusable };
    KeyFile ReadKeyFile();  // sets key_ when usable, read_error_ when not
    std::string CreateKeyFile();
    void Load();
    std::string WritePrefs(const std::string& bytes);

    fs::path parent_;
    std::string subfolder_;
    fs::path dir_;
    std::string setting_;  // empty: the key lives in store.key
    FileSystem& fs_;
    FolderLock lock_;
    std::optional<SecretKey> key_;
    bool prefs_checked_ = false;  // prefs.dat was loaded, moved aside or found missing
    bool read_only_ = false;      // another store holds the folder
    bool unlocked_said_ = false;
    bool unopenable_said_ = false;
    std::string blocked_;         // non-empty: why Save must not write
    std::string read_error_;
};

void SayOnce(bool& said, const std::string& line) {
    if (said) return;
    said = true;
    WarnNoThrow(line);
}

bool FileStore::MayWrite() {
    if (read_only_) return false;
    std::string detail;
    switch (lock_.Acquire(dir_, detail)) {
        case FolderLock::State::kOtherCopy:
            read_only_ = true;
            MarkReadOnly();
            WarnNoThrow("another copy of the game is using " + dir_.string() +
                        "; this copy keeps its settings in memory only and will not save them");
            return false;
        case FolderLock::State::kUnsupported:
            SayOnce(unlocked_said_, detail + "; saving without the lock, so two copies of the game could save over "
                                             "each other's settings");
            return true;
        case FolderLock::State::kUnopenable:
            SayOnce(unopenable_said_, detail + ", so another copy of the game may be saving there; this copy will "
                                               "not save until it can open it");
            return false;
        case FolderLock::State::kHeld:
        case FolderLock::State::kNotTried:  // no lock file possible: the write will fail on its own
            return true;
    }
    return true;
}

std::string FileStore::CreateKeyFile() {
    unsigned char raw[32];
    randombytes_buf(raw, sizeof raw);
    char hex[sizeof raw * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, raw, sizeof raw);
    sodium_memzero(raw, sizeof raw);
    const std::string text = std::string(hex) + "\n";
    sodium_memzero(hex, sizeof hex);

    const std::string key_path = (dir_ / kKeyName).string();
    std::string tmp;
    if (std::string err = WriteTemporary(fs_, dir_, kKeyTempPrefix, text, tmp); !err.empty()) return err;
    // link() rather than rename(): it fails instead of replacing a key another instance made
    // meanwhile, and a key once handed out must never change under a written prefs.dat.
    int rc = fs_.Link(tmp, key_path);
    int link_err = errno;
    fs_.Unlink(tmp);
    if (rc != 0 && LinkUnsupported(link_err)) {
        // No hard links here (FAT, exFAT, some network shares): an exclusive create never
        // replaces another's key either. Only the lock holder creates keys, so no reader acts
        // on the moment the file exists but is not yet written.
        bool existed = false;
        std::string err = WriteExclusive(fs_, key_path, text, existed);
        if (!err.empty() && !existed) return err;
        rc = existed ? -1 : 0;
        link_err = EEXIST;
    }
    if (rc != 0 && link_err != EEXIST) return "cannot create " + key_path + ": " + ErrnoText(link_err);
    if (rc == 0) {
        // Until the folder is synced the key could vanish in a power cut, orphaning the next save.
        if (std::string err = SyncDirectory(fs_, dir_); !err.empty()) return err;
        key_ = DeriveKey(text.substr(0, text.size() - 1));
        return {};
    }
    // Someone else made one first; theirs is the key now.
    if (ReadKeyFile() == KeyFile::kUsable) return {};
    return key_path + " appeared while creating it and is unusable";
}

FileStore::KeyFile FileStore::ReadKeyFile() {
    std::string text;
    const ReadResult read = ReadLimited(fs_, dir_ / kKeyName, kMaxKeyFileBytes, text);
    switch (read.status) {
        case ReadStatus::kMissing:
            return KeyFile::kMissing;
        case ReadStatus::kError:
            read_error_ = ErrnoText(read.err);
            return KeyFile::kUnreadable;
        case ReadStatus::kNotRegular:
            read_error_ = "it is " + read.what;
            return KeyFile::kUnusable;
        case ReadStatus::kTooLarge:
            read_error_ = "it is too large";
            return KeyFile::kUnusable;
        case ReadStatus::kOk:
            break;
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    if (text.empty()) {
        read_error_ = "it is empty";
        return KeyFile::kUnusable;
    }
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
    const KeyFile found = ReadKeyFile();
    if (found == KeyFile::kUsable) return {};
    if (read_only_) {
        // Making or replacing keys is the writer's business.
        return found == KeyFile::kMissing ? key_path.string() + " does not exist yet"
                                          : "cannot use " + key_path.string() + " (" + read_error_ + ")";
    }
    switch (found) {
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
    // A key file that is empty, huge or not a file at all cannot be one we wrote; keep it for a
    // later look and start over.
    const AsideResult aside = MoveAside(fs_, key_path);
    if (!aside.kept) {
        blocked_ = key_path.string() + " is unusable (" + read_error_ + ") and could not be moved aside: " + aside.error;
        return blocked_;
    }
    if (!aside.moved) fs_.Unlink(key_path.string());  // the copy keeps the bytes; free the name
    WarnNoThrow(key_path.string() + " was unusable (" + read_error_ + "); moved it to " + aside.where.string() +
                " and made a new key");
    return CreateKeyFile();
}

void FileStore::Load() {
    const fs::path path = prefs_path();
    std::string bytes;
    std::string reason;
    const ReadResult read = ReadLimited(fs_, path, kMaxFileBytes, bytes);
    switch (read.status) {
        case ReadStatus::kMissing:
            prefs_checked_ = true;
            return;
        case ReadStatus::kTooLarge:
            reason = "file is larger than 1 MiB";
            break;
        case ReadStatus::kNotRegular:
            reason = "it is " + read.what;
            break;
        case ReadStatus::kError:
            // Nothing says the file is bad - it may read fine next time - so it is neither moved
            // nor replaced: a fresh save over it would hide the player's progress.
            blocked_ = "cannot read " + path.string() + " (" + ErrnoText(read.err) + ")";
            WarnNoThrow("settings file " + path.string() + " cannot be read (" + ErrnoText(read.err) +
                        "); it is left as it is and settings will not be saved");
            return;
        case ReadStatus::kOk:
            if (auto decoded = Decode(bytes, *key_, reason)) {
                entries() = std::move(*decoded);
                prefs_checked_ = true;
                return;
            }
            break;
    }
    if (read_only_) {
        WarnNoThrow("settings file " + path.string() + " could not be used (" + reason +
                    "); another copy of the game owns the folder, so it is left as it is");
        return;
    }
    const AsideResult aside = MoveAside(fs_, path);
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
    if (std::string err = PrepareFolder(); !err.empty()) {
        // Nothing exists there to load; Save tries again, in case the folder becomes available.
        WarnNoThrow(err + "; starting with empty settings");
        return;
    }
    if (MayWrite()) {
        // Temporaries of saves that died; prefs.dat itself is still whole. Under the lock only
        // this store writes here, so every one is a dead save's; without it younger ones are
        // left, as they may be another copy's save in flight.
        const auto age = lock_.state() == FolderLock::State::kHeld ? std::chrono::seconds{0} : kStaleTemporaryAge;
        RemoveStaleTemporaries(fs_, dir_, "prefs.dat.tmp", age);  // older builds named one without a dash
        RemoveStaleTemporaries(fs_, dir_, "store.key.tmp", age);
    }
    if (std::string err = ResolveKey(); !err.empty()) {
        WarnNoThrow("settings key unavailable: " + err + "; starting with empty settings" +
                    (blocked_.empty() ? "" : " that will not be saved"));
        return;
    }
    Load();
}

// Empty string once the new file is in place and the folder synced; otherwise the old file (or,
// when only the folder sync failed, possibly already the new one) is whole, and why.
std::string FileStore::WritePrefs(const std::string& bytes) {
    bool renamed = false;
    std::string err = ReplaceFile(fs_, dir_, kPrefsName, {bytes}, true, &renamed);
    if (renamed) prefs_checked_ = true;  // the new file stands, whatever the folder sync said
    return err;
}

bool FileStore::Flush() {
    try {
        if (!blocked_.empty()) {
            WarnNoThrow("settings not saved: " + blocked_);
            return false;
        }
        if (std::string err = PrepareFolder(); !err.empty()) {
            WarnNoThrow("settings not saved: " + err);
            return false;
        }
        if (!MayWrite()) return false;  // read-only, and said so once
        const fs::path path = prefs_path();
        if (!prefs_checked_ && Exists(fs_, path)) {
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
        if (std::string err = WritePrefs(*file); !err.empty()) {
            WarnNoThrow("settings not saved: " + err);
            return false;
        }
        return true;
    } catch (...) {
        WarnNoThrow("settings not saved: out of memory");
        return false;
    }
}

}  // namespace
}  // namespace store_detail

std::unique_ptr<Store> OpenFileStore(const FileStoreOptions& options) {
    FileSystem& files = options.fileSystem ? *options.fileSystem : SystemFileSystem();
    std::string setting = options.key;
    // The setting names the save file's key; a store of a subfolder always keeps its own.
    if (setting.empty() && options.subfolder.empty()) {
        if (const char* env = std::getenv("TILEFALL_STORE_KEY")) setting = env;
    }
    try {
        if (!options.subfolder.empty()) {
            // A link (or anything but a folder) at the name leads outside the data folder: the
            // store keeps its values for this run only and touches nothing there.
            const std::string made = store_detail::MakeFolder(options.directory);
            if (made.empty()) {
                if (std::string err = store_detail::MakeInnerFolder(options.directory, options.subfolder); !err.empty()) {
                    store_detail::WarnNoThrow(err + "; its values are kept for this run only");
                    return CreateMemoryStore();
                }
            }
        }
        auto store = std::make_unique<store_detail::FileStore>(options.directory, options.subfolder, setting, files);
        store->Open();
        return store;
    } catch (...) {
        // Whatever failed midway left prefs.dat unaccounted for, and a fresh store will not
        // write over a prefs.dat it never looked at.
        store_detail::WarnNoThrow("settings could not be loaded (out of memory); starting with empty settings");
        return std::make_unique<store_detail::FileStore>(options.directory, options.subfolder, setting, files);
    }
}

}  // namespace tf
