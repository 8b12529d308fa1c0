// Damaged data folders, made at random: prefs.dat and store.key each missing, whole, truncated,
// bit-flipped, empty, oversized, or replaced by a pipe, socket, device, link or folder; with
// leftover temporaries and odd lock files beside them. Opening must never block or throw; what
// cannot be used is kept aside as it was; the temporaries of others stay; and the store then
// saves and reloads normally.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>

#include "hard_support.h"
#include "platform/store/store.h"
#include "store_test_support.h"

namespace tf::store_test {
namespace {

// The order matters: Name uses these values as indexes into its array of words, so a new kind
// needs its word at the same position there, a branch in Put, and a place in one or both of the
// choice lists below.
enum class Content { kMissing, kGood, kTruncated, kBitFlip, kEmpty, kOversized, kOtherKey, kFifo, kSocket,
                     kDevice, kLinkToCopy, kDanglingLink, kFolder };
// Leaves out kOtherKey, whose bytes only make sense as a key.
const Content kPrefsChoices[] = {Content::kMissing, Content::kGood, Content::kTruncated, Content::kBitFlip,
                                 Content::kEmpty, Content::kOversized, Content::kFifo, Content::kSocket,
                                 Content::kDevice, Content::kLinkToCopy, Content::kDanglingLink, Content::kFolder};
// Each kind listed here must be classed by key_usable in the test: the key either stays in place
// or is expected to be set aside.
const Content kKeyChoices[] = {Content::kMissing, Content::kGood, Content::kOtherKey, Content::kEmpty,
                               Content::kOversized, Content::kFifo, Content::kSocket, Content::kDevice,
                               Content::kLinkToCopy, Content::kFolder};
// Drawn as a number from 0 to 3 and printed as that number in the trace, so "lock 2" in a failure
// means a pipe at store.lock.
enum class Lock { kNone, kRegular, kFifo, kFolder };

const char* Name(Content c) {
    const char* names[] = {"missing", "good", "truncated", "bit-flipped", "empty", "oversized", "other key",
                           "pipe", "socket", "device", "link to a copy", "dangling link", "folder"};
    return names[static_cast<int>(c)];
}

struct Good {
    std::string prefs, key;
};

// With the environment key unset and no key passed in, the store has to put its key in store.key,
// so the two byte strings returned belong together: prefs.dat loads only beside this key.
Good MakeGood() {
    ScopedEnv no_env_key("TILEFALL_STORE_KEY", std::nullopt);
    TempDir dir;
    auto store = OpenFileStore({dir.path(), ""});
    store->SetInt("best", 4321);
    store->SetInt("stage", 7);
    EXPECT_TRUE(store->Save());
    return {ReadBytes(dir / "prefs.dat"), ReadBytes(dir / "store.key")};
}

// Puts `c` at path; returns the bytes a regular file got (empty for the special kinds).
std::string Put(Content c, const fs::path& path, const std::string& good, std::mt19937& rng) {
    std::string bytes;
    switch (c) {
        case Content::kMissing: return {};
        case Content::kGood: bytes = good; break;
        // The length runs from 0 to one less than the whole, so the result is never intact but can
        // be empty. The good bytes must not be empty, or size() - 1 would wrap round.
        case Content::kTruncated: bytes = good.substr(0, std::uniform_int_distribution<std::size_t>(0, good.size() - 1)(rng)); break;
        // Picks one bit out of the whole file and flips it: bit 19, for example, is in byte 2 (19
        // / 8) under the mask 1 << 3.
        case Content::kBitFlip: {
            bytes = good;
            const std::size_t bit = std::uniform_int_distribution<std::size_t>(0, good.size() * 8 - 1)(rng);
            bytes[bit / 8] = static_cast<char>(bytes[bit / 8] ^ (1 << (bit % 8)));
            break;
        }
        case Content::kEmpty: break;
        // Adds 2 MiB after the good bytes, so the file still begins as a valid one.
        case Content::kOversized: bytes = good + std::string(std::size_t{1} << 21, 'z'); break;
        // A key that can be used but does not fit prefs.dat: it stays in place, while a good
        // prefs.dat beside it must be set aside.
        case Content::kOtherKey: bytes = "a key some other copy made\n"; break;
        case Content::kFifo: EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0); return {};
        case Content::kSocket: EXPECT_TRUE(MakeSocketAt(path)); return {};
        case Content::kDevice:
            // Needs root, as CI has; otherwise a pipe stands in.
            if (::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
                EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
            }
            return {};
        // The bytes behind the link are good, so the link itself is the only reason to turn the
        // name down.
        case Content::kLinkToCopy: {
            const fs::path copy = path.parent_path() / (path.filename().string() + "-real");
            WriteBytes(copy, good);
            EXPECT_EQ(::symlink(copy.c_str(), path.c_str()), 0);
            return {};
        }
        case Content::kDanglingLink: EXPECT_EQ(::symlink("gone", path.c_str()), 0); return {};
        case Content::kFolder: EXPECT_EQ(::mkdir(path.c_str(), 0700), 0); return {};
    }
    // Only the kinds that are regular files get here; the others have returned with no bytes to
    // compare.
    WriteBytes(path, bytes);
    return bytes;
}

// Uses lstat so that a link is reported as a link and not as its target; 0 means nothing is there.
mode_t TypeAt(const fs::path& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

// Empty when what stood at `name` before is now kept aside, same kind and, if a file, same bytes.
std::string CheckKeptAside(const fs::path& dir, const std::string& name, mode_t type, const std::string& bytes) {
    const auto aside = FilesStartingWith(dir, name + ".corrupt-");
    if (aside.size() != 1) return name + ": " + std::to_string(aside.size()) + " set-aside files, wanted 1";
    if (TypeAt(aside[0]) != type) return name + ": set aside as another kind of file";
    // Only regular files are read back, since reading a pipe could block; for the other kinds the
    // type alone is compared.
    if (type == S_IFREG && ReadBytes(aside[0]) != bytes) return name + ": set-aside bytes differ";
    return {};
}

TEST(DamagedFolderTest, EveryDamagedFolderOpensKeepsWhatItCannotUseAndSavesAgain) {
    ScopedEnv no_env_key("TILEFALL_STORE_KEY", std::nullopt);
    const Good good = MakeGood();
    std::mt19937 rng(2026);
    Figures figures("damaged-folder sweep");
    const int rounds = Rounds(400);
    // Stops after five failed rounds. The seed is fixed, but Put draws from the same generator, so
    // a round can only be repeated by running those before it.
    for (int r = 0; r < rounds && figures.failed < 5; ++r) {
        TempDir dir;
        const Content prefs = kPrefsChoices[rng() % std::size(kPrefsChoices)];
        const Content key = kKeyChoices[rng() % std::size(kKeyChoices)];
        const Lock lock = static_cast<Lock>(rng() % 4);
        const std::string what = std::string("prefs.dat ") + Name(prefs) + ", store.key " + Name(key) + ", lock " +
                                 std::to_string(static_cast<int>(lock));
        SCOPED_TRACE("round " + std::to_string(r) + ": " + what);
        const std::string prefs_bytes = Put(prefs, dir / "prefs.dat", good.prefs, rng);
        const std::string key_bytes = Put(key, dir / "store.key", good.key, rng);
        // Taken before the store opens, as opening may move both files. Asking the disk also gives
        // the right type when a pipe stood in for the device.
        const mode_t prefs_type = TypeAt(dir / "prefs.dat"), key_type = TypeAt(dir / "store.key");
        if (lock == Lock::kRegular) WriteBytes(dir / "store.lock", "");
        if (lock == Lock::kFifo) ::mkfifo((dir / "store.lock").c_str(), 0600);
        if (lock == Lock::kFolder) ::mkdir((dir / "store.lock").c_str(), 0700);
        WriteBytes(dir / "prefs.dat.tmp-1-young", "someone's save in flight");
        WriteBytes(dir / "prefs.dat.tmp-2-old", "a save that died");
        // Backdated by 30 hours to count as more than a day old; the young one keeps its current
        // time.
        fs::last_write_time(dir / "prefs.dat.tmp-2-old", fs::file_time_type::clock::now() - std::chrono::hours(30));
        ++figures.tried;

        ::alarm(20);  // a blocking open fails the run instead of hanging it
        // Must exist before the open, whose warnings it collects.
        TraceRecorder trace;
        std::unique_ptr<Store> store;
        // An exception leaves store null, which is reported below as this round's fault instead of
        // ending the sweep.
        try {
            store = OpenFileStore({dir.path(), ""});
        } catch (...) {
        }
        ::alarm(0);
        std::string fault;
        const bool odd_lock = lock == Lock::kFifo || lock == Lock::kFolder;
        const bool key_usable = key == Content::kGood || key == Content::kOtherKey;
        const bool loads = prefs == Content::kGood && key == Content::kGood;
        // A warning is due unless both files load or there was nothing to lose: no prefs.dat, with
        // store.key usable or absent. A good prefs.dat whose key is missing must warn. An odd lock
        // always must.
        const bool quiet = !odd_lock && (loads || (prefs == Content::kMissing && (key_usable || key == Content::kMissing)));
        // The first broken rule wins, and the null check has to come first because later branches
        // use the store.
        if (!store) fault = "open threw";
        else if (loads && (store->GetInt("best") != 4321 || store->GetInt("stage") != 7)) fault = "good file not loaded";
        else if (!loads && store->HasKey("best")) fault = "entries from a file that should not load";
        else if (quiet != trace.Of("warn").empty()) fault = quiet ? "warned about a sound folder" : "damage not reported";
        // Under the lock only this store writes there: a young temporary is a dead save's too.
        // With the lock not working (an odd store.lock) it may be another copy's save in flight.
        else if (odd_lock && !fs::exists(dir / "prefs.dat.tmp-1-young")) fault = "removed another copy's temporary";
        else if (!odd_lock && fs::exists(dir / "prefs.dat.tmp-1-young")) fault = "left a dead save's temporary under the lock";
        else if (fs::exists(dir / "prefs.dat.tmp-2-old")) fault = "left a day-old temporary";
        // This includes an undamaged prefs.dat whose key is missing, unusable or another one.
        if (fault.empty() && prefs != Content::kMissing && !loads)
            fault = CheckKeptAside(dir.path(), "prefs.dat", prefs_type, prefs_bytes);
        if (fault.empty() && !key_usable && key != Content::kMissing)
            fault = CheckKeptAside(dir.path(), "store.key", key_type, key_bytes);
        if (fault.empty()) {
            store->SetInt("after", r);
            if (!store->Save()) fault = "could not save afterwards";
            // The first store is closed before the folder is opened again, so the reload sees only
            // what was saved.
            store.reset();
            TraceRecorder again;
            if (fault.empty() && OpenFileStore({dir.path(), ""})->GetInt("after") != r) fault = "save did not reload";
            // An odd store.lock is still there on the second open, so warnings that name it are
            // allowed; any other means the damage was not cleared.
            for (const auto& line : again.Of("warn"))
                if (fault.empty() && line.find("store.lock") == std::string::npos) fault = "reload warned: " + line;
        }
        if (!fault.empty()) {
            ++figures.failed;
            ADD_FAILURE() << fault;
        }
    }
}

}  // namespace
}  // namespace tf::store_test
