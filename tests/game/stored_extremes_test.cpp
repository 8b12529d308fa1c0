// Numbers read from the player's own sealed files can be anything a hand-edited store holds:
// the game reads them into their ranges, so nothing it computes from them overflows (the
// sanitizer build stops on a signed overflow) and what it shows stays a sane number.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "game/daily.h"
#include "game/main.h"
#include "platform/store/store.h"
#include "scenario_harness.h"

namespace tf::test {
namespace {

// Seals the values into the data folder's save (or its records) as the game itself would.
void Seal(const std::filesystem::path& dir, const std::string& subfolder,
          std::initializer_list<std::pair<const char*, std::int32_t>> values) {
    auto store = OpenFileStore({dir, "", nullptr, subfolder});
    for (const auto& [key, value] : values) store->SetInt(key, value);
    ASSERT_TRUE(store->Save());
}

std::int64_t Field(const std::string& detail, const std::string& name) {
    const auto at = detail.find(" " + name + "=");
    if (at == std::string::npos) return LLONG_MIN;
    return std::stoll(detail.substr(at + name.size() + 2));
}

TEST(StoredExtremes, AContinuedClassicRunOfAnyStoredStageAndScore) {
    struct Case { std::int32_t stage, score; };
    const Case cases[] = {{INT_MAX, INT_MAX}, {715828, 1000}, {INT_MIN, INT_MIN}, {2147483, -1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + ", score " + std::to_string(c.score));
        TempDir dir("extremes-classic");
        Seal(dir.path, "", {{"ClassicGameData", 1}, {"classic_lastStage", c.stage}, {"classic_lastScore", c.score}});
        const RunResult t = RunTrace("mode Classic\ncontinue true\nscene 1\nwait 3\ndump state\n", dir.path.string());
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        const std::string state = t.First("state").detail;
        EXPECT_GE(Field(state, "stage"), 1) << state;
        EXPECT_LE(Field(state, "stage"), Main::kLargestStoredStage) << state;
        EXPECT_GT(Field(state, "target"), 0) << state;
        EXPECT_GE(Field(state, "score"), 0) << state;
    }
}

TEST(StoredExtremes, DailyDaysAndStreaksOfAnyStoredValue) {
    const std::int32_t yesterday = DaysFromCivil({2026, 12, 23});
    struct Case {
        const char* what;
        std::int32_t lastDay, streak, longest;
        std::int32_t streakAfter;  // once 2026-12-24 is played
    };
    const Case cases[] = {
        {"a day past any calendar", INT_MAX, INT_MAX, INT_MAX, 1},
        {"a day before any calendar", INT_MIN, 5, 5, 1},
        {"the largest day a clock can give", 2146764180, 3, 3, 1},
        {"the longest streak, yesterday", yesterday, INT_MAX, INT_MAX, kLastCalendarDay - kFirstCalendarDay + 2},
        {"a streak below zero, yesterday", yesterday, INT_MIN, INT_MIN, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("extremes-daily");
        Seal(dir.path, "records",
             {{"daily_lastDay", c.lastDay}, {"daily_streak", c.streak}, {"daily_longestStreak", c.longest},
              {"daily_bestDay", c.lastDay}, {"daily_bestScore", INT_MAX}});
        const RunResult t = RunTrace("dump daily\n", dir.path.string());
        ASSERT_EQ(t.exitCode, 0) << t.errors;
        const std::string shown = t.First("daily").detail;
        const std::string lastDay = c.lastDay == yesterday ? "lastDay=2026-12-23" : "lastDay=-";  // no day at all
        EXPECT_NE(shown.find(lastDay), std::string::npos) << shown;
        auto records = OpenFileStore({dir.path, "", nullptr, "records"});
        const DailyRecord after = RecordDaily(*records, {2026, 12, 24}, 100);
        EXPECT_EQ(after.streak, c.streakAfter);
        EXPECT_GE(after.longestStreak, after.streak);
        EXPECT_EQ(CivilFromDays(after.lastDay), (CivilDate{2026, 12, 24}));
    }
}

}  // namespace
}  // namespace tf::test
