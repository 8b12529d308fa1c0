// Settings store: a persistent map from text keys to 32-bit integers (scores, options, progress).
// Invariants: reads never fail (a missing key reads 0); nothing reaches disk before Save(); every
// SetInt/DeleteKey/Save call leaves one trace line; opening never throws and never returns null.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tf {

class FileSystem;

// How saving has gone so far, for whatever tells the player about it.
struct SaveRecord {
    std::uint64_t failures = 0;  // failed saves since the store was opened
    bool lastFailed = false;     // the latest save failed (a later success clears it)
    bool readOnly = false;       // another copy of the game owns the folder: this store never saves
};

class Store {
public:
    virtual ~Store() = default;
    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual std::int32_t GetInt(std::string_view key) const = 0;  // 0 when missing
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;  // missing key: harmless
    // Flush to disk. false (and one Warn) if the write failed; the memory store always returns true.
    virtual bool Save() = 0;
    virtual SaveRecord saveRecord() const = 0;
};

// Keys longer than this many bytes are refused (with a Warn) by every store, so that any
// store's content can later move into a file store.
inline constexpr std::size_t kMaxStoreKeyBytes = 0xFFFF;

std::unique_ptr<Store> CreateMemoryStore();

struct FileStoreOptions {
    std::filesystem::path directory;  // the data folder; created if missing
    // Secret key setting. Empty: TILEFALL_STORE_KEY from the environment (not for a subfolder),
    // else a random per-device key kept in store.key (created with mode 0600 on first use).
    std::string key;
    // Where the store's system calls go; null: the real file system. Tests inject faults here.
    FileSystem* fileSystem = nullptr;
    // Non-empty: the store lives in directory/subfolder (records/, services/), a folder of its
    // own made 0700 and never reached through a link (a link there gives a store for the run
    // only, with a Warn). Its key is always its own store.key: TILEFALL_STORE_KEY is the save
    // file's key only.
    std::string subfolder{};
};

// Never null, never throws: problems give a Warn and an empty store that still saves to the
// right place (or, when saving could destroy an unreadable file, refuses to save).
// One store per data folder saves: it holds an advisory lock on <directory>/store.lock for its
// whole life. A store opened while another (in any process) holds it loads normally but is
// read-only: it says so once, and every Save returns false without touching the folder.
std::unique_ptr<Store> OpenFileStore(const FileStoreOptions& options);

// $XDG_DATA_HOME/tilefall, else $HOME/.local/share/tilefall, else ./tilefall-data
std::filesystem::path DefaultDataDirectory();

}  // namespace tf
