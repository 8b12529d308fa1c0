// Damaged prefs.dat files: every one must be refused whole, kept aside byte for byte, reported
// once, and followed by a store that starts empty and saves normally. The undamaged control
// must load completely, or the table would prove nothing.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/store/prefs_codec.h"
#include "platform/store/store.h"
#include "store_test_support.h"

namespace tf::store_test {
namespace {

using store_detail::IntMap;

// Shared by the good file, the sealed malformed ones and the stores that open them. If these
// differed, the malformed cases would fail on the key and their content would not be tested.
constexpr const char* kKey = "damage-test-key";
// The values include a negative number and one that does not fit in 16 bits, so the control would
// notice a lost sign or a lost upper half.
const IntMap kGood = {{"alpha", 1}, {"beta", -2}, {"gamma", 300000}};

// Written through the store itself, so the bytes follow whatever format it saves at present and
// the damage below starts from a real file.
std::string GoodFile() {
    TempDir dir;
    auto store = OpenFileStore({dir.path(), kKey});
    for (const auto& [k, v] : kGood) store->SetInt(k, v);
    EXPECT_TRUE(store->Save());
    return ReadBytes(dir / "prefs.dat");
}

// Low byte first: 300 becomes 0x2C, 0x01. U32 joins two of these with the low half in front.
std::string U16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string U32(std::uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
// A two-byte key length, the key, then a four-byte value. Entry("alpha", 1) takes 2 + 5 + 4 = 11
// bytes.
std::string Entry(const std::string& key, std::uint32_t value) { return U16(static_cast<unsigned>(key.size())) + key + U32(value); }

// Authentic files (right key, right header) whose content is still malformed.
std::string SealedWithTestKey(const std::string& plain) {
    // libsodium has to be initialised before its functions are used, and this helper may run
    // before any store has done so.
    EXPECT_TRUE(store_detail::InitSodium());
    return store_detail::Seal(plain, store_detail::DeriveKey(kKey));
}

struct Damaged {
    std::string what;
    std::string bytes;
};

std::vector<Damaged> DamagedFiles() {
    const std::string good = GoodFile();
    std::vector<Damaged> out;
    // Every length from 0 up to one byte short of the whole file; the whole file belongs to the
    // control test.
    for (std::size_t n = 0; n < good.size(); ++n) out.push_back({"truncated to " + std::to_string(n), good.substr(0, n)});
    for (std::size_t bit = 0; bit < good.size() * 8; ++bit) {
        std::string flipped = good;
        // Bit 10, for example, is in byte 1 with mask 1 << 2. Each case starts from a new copy, so
        // exactly one bit differs from the good file.
        flipped[bit / 8] = static_cast<char>(flipped[bit / 8] ^ (1 << (bit % 8)));
        out.push_back({"bit " + std::to_string(bit) + " flipped", flipped});
    }
    out.push_back({"one byte appended", good + "x"});
    out.push_back({"oversized", good + std::string(std::size_t{1} << 20, '\0')});
    // A fixed seed, so that a failing case turns up again on the next run.
    std::mt19937 rng(7);
    for (int i = 0; i < 12; ++i) {
        std::string noise(std::uniform_int_distribution<std::size_t>(1, 400)(rng), '\0');
        for (char& c : noise) c = static_cast<char>(rng());
        out.push_back({"random bytes #" + std::to_string(i), noise});
        // The same noise behind a valid header gets past the cheap checks to the authenticator.
        out.push_back({"random bytes behind a header #" + std::to_string(i), good.substr(0, 5) + noise});
    }
    {
        // This file is whole and well formed, and the key alone is wrong. The store must treat it
        // like damage and not as an empty store.
        TempDir dir;
        auto store = OpenFileStore({dir.path(), "some other key"});
        for (const auto& [k, v] : kGood) store->SetInt(k, v);
        EXPECT_TRUE(store->Save());
        out.push_back({"written with another key", ReadBytes(dir / "prefs.dat")});
    }
    const std::string entries = Entry("alpha", 1) + Entry("beta", 2);
    // The plaintext is a four-byte count followed by that many entries in rising key order. Each
    // case breaks one of these rules: a key length of 40 has only 9 bytes behind it, and the short
    // value has 2 of its 4 bytes.
    const std::pair<const char*, std::string> malformed[] = {
        {"empty plaintext", ""},
        {"count larger than entries", U32(3) + entries},
        {"count smaller than entries", U32(1) + entries},
        {"key length past the end", U32(1) + U16(40) + "alpha" + U32(1)},
        {"value cut short", U32(1) + U16(5) + "alpha" + U16(1)},
        {"duplicate key", U32(2) + Entry("alpha", 1) + Entry("alpha", 2)},
        {"keys out of order", U32(2) + Entry("beta", 2) + Entry("alpha", 1)},
        {"huge count", U32(0xFFFFFFFF) + entries},
    };
    for (const auto& [what, plain] : malformed) out.push_back({what, SealedWithTestKey(plain)});
    std::string future = good;
    // Byte 4 is the last of the five that serve as the header above. The rest stays as the store
    // wrote it.
    future[4] = 2;
    out.push_back({"unknown format version", future});
    return out;
}

TEST(DamagedFileTest, UndamagedControlLoadsEveryEntry) {
    TempDir dir;
    // Planted in the same way as the damaged bytes below, so this also shows that planting a file
    // does not itself cause a refusal.
    WriteBytes(dir / "prefs.dat", GoodFile());
    TraceRecorder trace;
    auto store = OpenFileStore({dir.path(), kKey});
    for (const auto& [k, v] : kGood) EXPECT_EQ(store->GetInt(k), v) << k;
    EXPECT_TRUE(trace.Of("warn").empty());
    EXPECT_TRUE(FilesStartingWith(dir.path(), "prefs.dat.corrupt-").empty());
}

TEST(DamagedFileTest, DamagedFilesAreSetAsideIntactAndTheStoreCarriesOn) {
    for (const Damaged& bad : DamagedFiles()) {
        SCOPED_TRACE(bad.what);
        TempDir dir;
        WriteBytes(dir / "prefs.dat", bad.bytes);
        // The recorder has to exist before the store is opened, because the warning comes during
        // the open.
        TraceRecorder trace;
        std::unique_ptr<Store> store;
        ASSERT_NO_THROW(store = OpenFileStore({dir.path(), kKey}));
        ASSERT_NE(store, nullptr);
        for (const auto& entry : kGood) EXPECT_FALSE(store->HasKey(entry.first));

        const auto aside = FilesStartingWith(dir.path(), "prefs.dat.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), bad.bytes);
        EXPECT_FALSE(std::filesystem::exists(dir / "prefs.dat"));
        const auto warns = trace.Of("warn");
        ASSERT_EQ(warns.size(), 1u);
        // The warning must give the name of the file set aside, or the user could not find the old
        // data.
        EXPECT_NE(warns[0].find(aside[0].filename().string()), std::string::npos) << warns[0];

        store->SetInt("after", 5);
        ASSERT_TRUE(store->Save());
        store.reset();  // a second store on the folder while this one lives would be read-only
        EXPECT_EQ(OpenFileStore({dir.path(), kKey})->GetInt("after"), 5);
        // Still the one warning from the first open: neither the save nor the reload may add
        // another.
        EXPECT_EQ(trace.Of("warn").size(), 1u);
        // A failed ASSERT has already left the test; this stops after a failed EXPECT.
        if (::testing::Test::HasFailure()) return;  // one broken case is enough to read
    }
}

TEST(DamagedFileTest, RepeatedDamageNeverOverwritesAnEarlierAsideFile) {
    TempDir dir;
    const std::string first = "first bad file", second = "second bad file";
    WriteBytes(dir / "prefs.dat", first);
    // The returned store is dropped at the end of the statement, so the next open finds the folder
    // free. The two opens follow closely, so the names of the files kept aside must differ even
    // then.
    OpenFileStore({dir.path(), kKey});
    WriteBytes(dir / "prefs.dat", second);
    OpenFileStore({dir.path(), kKey});
    std::vector<std::string> kept;
    for (const auto& path : FilesStartingWith(dir.path(), "prefs.dat.corrupt-")) kept.push_back(ReadBytes(path));
    // The names need not sort in the order the files were made, so the contents are compared as a
    // set.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{first, second}));
}

}  // namespace
}  // namespace tf::store_test
