// Behaviour every store kind shares (reads, writes, deletes, trace lines, key limits), run
// against both the memory store and a file store, plus where the data folder defaults to.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "platform/store/store.h"
#include "store_test_support.h"

namespace tf::store_test {
namespace {

// Each shared test gets its store from Make(), which picks the memory or the file kind by the
// suite's parameter, so one test body states the same contract for both. The tests then go through
// the Store interface alone and check values, presence or recorded trace lines. The last test
// needs no store: it sets two environment variables per table row and compares the folder that
// results.
struct StoreKind {
    const char* name;
    bool on_disk;
};

class AnyStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    std::unique_ptr<Store> Make() {
        if (!GetParam().on_disk) return CreateMemoryStore();
        return OpenFileStore({dir_.path(), "any-store-test"});
    }
    // A fixture member, so the folder outlives the store held in the test body; gtest builds a new
    // fixture per test, so no saved file carries over.
    TempDir dir_;
};

TEST_P(AnyStoreTest, ReadsReflectEveryWrite) {
    auto store = Make();
    using namespace std::string_view_literals;
    EXPECT_EQ(store->GetInt("never-set"), 0);
    EXPECT_FALSE(store->HasKey("never-set"));

    store->SetInt("zero", 0);
    store->SetInt("min", INT32_MIN);
    store->SetInt("max", INT32_MAX);
    store->SetInt("", 5);
    // The sv suffix carries the length; as plain C strings this key and the next would both end at
    // the NUL and become "nul".
    store->SetInt("nul\0a"sv, 1);
    store->SetInt("nul\0b"sv, 2);
    store->SetInt("max", INT32_MAX - 1);  // overwrite keeps only the latest value

    // A stored zero is present, unlike a missing key that also reads 0.
    EXPECT_TRUE(store->HasKey("zero"));
    EXPECT_EQ(store->GetInt("min"), INT32_MIN);
    EXPECT_EQ(store->GetInt("max"), INT32_MAX - 1);
    EXPECT_EQ(store->GetInt(""), 5);
    // Keys are byte strings: an embedded NUL neither truncates nor merges them.
    EXPECT_EQ(store->GetInt("nul\0a"sv), 1);
    EXPECT_EQ(store->GetInt("nul\0b"sv), 2);
    EXPECT_FALSE(store->HasKey("nul"));

    store->DeleteKey("min");
    store->DeleteKey("not-there");
    EXPECT_FALSE(store->HasKey("min"));
    EXPECT_EQ(store->GetInt("min"), 0);
    EXPECT_TRUE(store->HasKey("max"));
    EXPECT_TRUE(store->Save());
}

TEST_P(AnyStoreTest, EveryCallLeavesOneTraceLine) {
    auto store = Make();
    // Starts after Make(), so anything traced while opening stays out of the exact list below.
    TraceRecorder trace;
    store->SetInt("best \"run\"", -42);
    store->SetInt("best \"run\"", 7);
    store->DeleteKey("never-set");
    store->DeleteKey("best \"run\"");
    store->GetInt("reads leave no trace");
    store->HasKey("reads leave no trace");
    ASSERT_TRUE(store->Save());
    const std::vector<std::string> want = {
        R"(store-set|"best \"run\"" -42)", R"(store-set|"best \"run\"" 7)",
        R"(store-delete|"never-set")",     R"(store-delete|"best \"run\"")",
        "store-save|",
    };
    // Comparing the whole list also checks order and that the two reads added nothing.
    EXPECT_EQ(trace.lines, want);
}

TEST_P(AnyStoreTest, OverlongKeysAreRefusedWithAWarning) {
    auto store = Make();
    TraceRecorder trace;
    const std::string longest(kMaxStoreKeyBytes, 'k');
    const std::string too_long(kMaxStoreKeyBytes + 1, 'k');
    store->SetInt(longest, 1);
    EXPECT_TRUE(trace.Of("warn").empty());
    store->SetInt(too_long, 2);
    EXPECT_EQ(trace.Of("warn").size(), 1u);
    // The refused call is traced as well: one line for the accepted key plus one for the overlong
    // key makes 2.
    EXPECT_EQ(trace.Of("store-set").size(), 2u);
    EXPECT_EQ(store->GetInt(longest), 1);
    EXPECT_FALSE(store->HasKey(too_long));
    EXPECT_TRUE(store->Save());
}

// The returned name ends each test's name, as in ReadsReflectEveryWrite/File, so it must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(Kinds, AnyStoreTest,
                         ::testing::Values(StoreKind{"Memory", false}, StoreKind{"File", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DefaultDataDirectoryTest, FollowsXdgThenHomeThenWorkingFolder) {
    struct Case {
        // nullopt unsets the variable, while "" sets it to an empty value; both must fall through
        // to the next choice.
        std::optional<std::string> xdg, home;
        std::filesystem::path want;
    };
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/tilefall"},
        {std::nullopt, "/home/p", "/home/p/.local/share/tilefall"},
        {"", "/home/p", "/home/p/.local/share/tilefall"},
        {"relative/data", "/home/p", "/home/p/.local/share/tilefall"},
        {std::nullopt, std::nullopt, "./tilefall-data"},
        {std::nullopt, "", "./tilefall-data"},
    };
    for (const Case& c : cases) {
        // Both overrides end with the iteration, so each row starts from the original environment.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(DefaultDataDirectory(), c.want) << "XDG_DATA_HOME=" << c.xdg.value_or("(unset)")
                                                  << " HOME=" << c.home.value_or("(unset)");
    }
}

}  // namespace
}  // namespace tf::store_test
