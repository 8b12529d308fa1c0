// Statistics, the daily board's records and its dates, on a store of their own.
#include <gtest/gtest.h>

#include <map>

#include "game/daily.h"
#include "rules/solver.h"
#include "game/statistics.h"
#include "platform/store/store.h"
#include "shared/calendar.h"
#include "shared/store_keys.h"

namespace tf {
namespace {

// Checks date arithmetic, the daily board with its par and result line, and the records kept for
// daily games and for statistics, by calling the game's functions directly. Dates go through day
// numbers wherever a test steps from one day to the next. Records are written to a fresh in-memory
// store and read back with the matching load function, so no test sees another's data. The date
// helper dereferences the parse result unchecked, so it must be given a real calendar day.
CivilDate Day(const char* text) { return *ParseDate(text); }

// The fixed pairs anchor the numbering on both sides of day 0; a round trip alone would also pass
// if both conversions were shifted by the same amount.
TEST(Calendar, DaysCountFromTheEpochAndBackAcrossLeapDays) {
    EXPECT_EQ(DaysFromCivil({1970, 1, 1}), 0);
    EXPECT_EQ(DaysFromCivil({1969, 12, 31}), -1);
    EXPECT_EQ(DaysFromCivil({2000, 2, 29}), 11016);
    EXPECT_EQ(DaysFromCivil({2026, 12, 24}), 20811);
    // Every day of four centuries comes back as itself, one after the other.
    CivilDate previous = CivilFromDays(-30000);
    // Starts one day after `previous`, so the first pass already has a neighbour to compare with.
    // The range covers about 410 years, including 1900 and 2100, which have no leap day, and 2000,
    // which has one.
    for (std::int32_t d = -29999; d < 120000; ++d) {
        CivilDate date = CivilFromDays(d);
        ASSERT_EQ(DaysFromCivil(date), d);
        // Within a month the day rises by one; the only other value allowed is 1, at the start of
        // a month.
        ASSERT_TRUE(date.day == previous.day + 1 || date.day == 1) << FormatDate(date);
        previous = date;
    }
}

TEST(Calendar, OnlyRealCalendarDaysParse) {
    struct Case { const char* text; bool ok; };
    // 2000 is a leap year because 400 divides it, while 1900 is not, being divisible by 100 but
    // not by 400. The other refusals cover ranges, missing padding, wrong separators, a trailing
    // space, year 0 and empty text.
    const Case cases[] = {{"2026-12-24", true}, {"2024-02-29", true}, {"2000-02-29", true}, {"0001-01-01", true},
                          {"2026-02-29", false}, {"1900-02-29", false}, {"2026-04-31", false}, {"2026-13-01", false},
                          {"2026-00-10", false}, {"2026-1-01", false},  {"2026/12/24", false}, {"2026-12-24 ", false},
                          {"0000-01-01", false}, {"", false},           {"abcd-ef-gh", false}};
    for (const Case& c : cases) {
        auto date = ParseDate(c.text);
        EXPECT_EQ(date.has_value(), c.ok) << c.text;
        // Formatting must give back the exact input, so year 1 keeps its leading zeros as 0001.
        if (date) {
            EXPECT_EQ(FormatDate(*date), c.text);
        }
    }
}

TEST(DailyBoard, TheSameDateGivesTheSameBoardAndTheNextDateAnother) {
    const Board today = DailyBoard(Day("2026-12-24"));
    EXPECT_EQ(DailyBoard(Day("2026-12-24")), today);
    EXPECT_NE(DailyBoard(Day("2026-12-25")), today);
    // The same day and month a year later must differ too, so the year has to take part in
    // choosing the board.
    EXPECT_NE(DailyBoard(Day("2027-12-24")), today);
    EXPECT_EQ(today.width(), 10);
    EXPECT_EQ(today.height(), 10);
    EXPECT_EQ(today.blocks(), 100);
    // A month of boards, each its own and using all five colours.
    std::map<std::vector<std::string>, int> seen;
    for (int d = 0; d < 31; ++d) {
        const Board b = DailyBoard(CivilFromDays(DaysFromCivil(Day("2026-12-01")) + d));
        // Keyed by the board's rows, so two equal boards would share one entry and leave the map
        // with fewer than 31.
        ++seen[b.Rows()];
        for (int colour = 0; colour < 5; ++colour) {
            bool found = false;
            for (const Index& cell : b.Cells()) found = found || b.at(cell.row, cell.col) == colour;
            EXPECT_TRUE(found) << "day " << d << " lacks colour " << colour;
        }
    }
    EXPECT_EQ(seen.size(), 31u);
}

TEST(DailyBoard, ItsParIsFixedAndNoWorseThanGreedyPlay) {
    const Board board = DailyBoard(Day("2026-12-24"));
    const std::int32_t par = DailyPar(board);
    EXPECT_EQ(DailyPar(board), par);
    // Greedy play gives a lower bound for par: the test fixes no exact score, so a stronger solver
    // can raise par without breaking it.
    SolverOptions greedy;
    greedy.strategy = Strategy::Greedy;
    EXPECT_GE(par, Solve(board, greedy).score);
    EXPECT_GT(par, 0);
}

// The par of three days, as every build must find it: the same table is checked by
// the web build's page test, so a par that depended on the machine, the compiler or
// the threads would show here.
TEST(DailyBoard, ThreeDaysHaveTheirParsOnEveryBuildAndAnyThreadCount) {
    struct Case { const char* date; std::int32_t par; } days[] = {
        {"2026-12-24", 5475},
        {"2027-01-01", 4760},
        {"2031-07-15", 7060},
    };
    for (const Case& c : days) {
        const Board board = DailyBoard(Day(c.date));
        EXPECT_EQ(DailyPar(board), c.par) << c.date;
        SolverOptions threaded = DailyParOptions();
        threaded.threads = 4;
        EXPECT_EQ(Solve(board, threaded).score, c.par) << c.date << " on four threads";
    }
}

TEST(DailyResult, TheLineToShare) {
    // `left` is the number of blocks remaining: 0 reads as "cleared", other values as "N left".
    // Commas group by threes, so 999 has none and 1234567 gets two.
    struct Case { std::int32_t score, par, left; const char* line; };
    const Case cases[] = {
        {48320, 51400, 0, "Daily 2026-12-24: 48,320 \u00b7 par 51,400 \u00b7 cleared"},
        {0, 999, 100, "Daily 2026-12-24: 0 \u00b7 par 999 \u00b7 100 left"},
        {1000, 1234567, 1, "Daily 2026-12-24: 1,000 \u00b7 par 1,234,567 \u00b7 1 left"},
    };
    for (const Case& c : cases) EXPECT_EQ(DailyResultLine(Day("2026-12-24"), c.score, c.par, c.left), c.line);
}

// The steps share one store and run in order, so each expectation depends on the rows before it.
// From 12-26 to 12-28 is a gap of two days: the streak falls back to 1 while the longest stays 3.
TEST(DailyRecords, StreakAndTheDaysBest) {
    struct Step { const char* date; std::int32_t score; std::int32_t streak, longest, best; };
    const Step steps[] = {
        {"2026-12-24", 500, 1, 1, 500},     // the first day played
        {"2026-12-24", 300, 1, 1, 500},     // again the same day: the streak stays, the best is kept
        {"2026-12-24", 900, 1, 1, 900},     // a better game the same day
        {"2026-12-25", 100, 2, 2, 100},     // the next day: longer streak, a new day's best
        {"2026-12-26", 100, 3, 3, 100},
        {"2026-12-25", 5000, 3, 3, 100},    // a clock set back changes nothing
        {"2026-12-28", 200, 1, 3, 200},     // a missed day starts again
        {"2026-12-29", 200, 2, 3, 200},
        {"2027-01-01", 700, 1, 3, 700},
    };
    auto store = CreateMemoryStore();
    EXPECT_FALSE(LoadDaily(*store).played);
    for (const Step& s : steps) {
        // The record returned and the one read back are both kept, to show that the call reports
        // the streak it stored.
        const DailyRecord r = RecordDaily(*store, Day(s.date), s.score);
        const DailyRecord loaded = LoadDaily(*store);
        EXPECT_EQ(loaded.streak, s.streak) << s.date << " " << s.score;
        EXPECT_EQ(loaded.longestStreak, s.longest) << s.date;
        EXPECT_EQ(loaded.bestScore, s.best) << s.date;
        EXPECT_EQ(r.streak, loaded.streak);
    }
    // Across a year's end, day after day.
    auto fresh = CreateMemoryStore();
    // Stepping by day number runs from 2026-12-28 to 2027-01-06, ten consecutive days, so the
    // change of year must not count as a gap.
    for (int d = 0; d < 10; ++d) RecordDaily(*fresh, CivilFromDays(DaysFromCivil(Day("2026-12-28")) + d), 1);
    EXPECT_EQ(LoadDaily(*fresh).streak, 10);
}

// A daily game of a far-future date (a date given by hand, a clock set forward) does not stop the
// real days' streak: a latest day more than a month ahead is no clock set back.
TEST(DailyRecords, AFarFutureDayDoesNotFreezeTheRealDays) {
    auto store = CreateMemoryStore();
    RecordDaily(*store, Day("2026-12-23"), 100);
    RecordDaily(*store, Day("9999-12-31"), 900);
    EXPECT_EQ(RecordDaily(*store, Day("2026-12-24"), 300).streak, 1);
    const DailyRecord next = RecordDaily(*store, Day("2026-12-25"), 200);
    EXPECT_EQ(next.streak, 2);
    EXPECT_EQ(next.bestScore, 200);
    EXPECT_EQ(CivilFromDays(next.lastDay), Day("2026-12-25"));
    // A clock set back by a month or less still changes nothing.
    EXPECT_EQ(RecordDaily(*store, Day("2026-11-25"), 5000).streak, 2);
    EXPECT_EQ(LoadDaily(*store).bestScore, 200);
}

TEST(Statistics, GamesAddUpPerMode) {
    auto store = CreateMemoryStore();
    // The fields after the mode are score, biggest group, boards cleared, longest run and seconds.
    RecordGame(*store, {GameMode::Classic, 3000, 12, 1, 2, 95.4});
    RecordGame(*store, {GameMode::Classic, 1000, 20, 0, 0, 30.2});
    RecordGame(*store, {GameMode::Timed, 700, 9, 0, 0, 61});
    const ModeStats classic = LoadStats(*store, GameMode::Classic);
    EXPECT_EQ(classic.played, 2);
    EXPECT_EQ(classic.average(), 2000);
    EXPECT_EQ(classic.best, 3000);
    // Each maximum stands alone: the biggest group comes from the game with the lower score.
    EXPECT_EQ(classic.biggestGroup, 20);
    EXPECT_EQ(classic.boardsCleared, 1);
    EXPECT_EQ(classic.longestRun, 2);
    // 95.4 and 30.2 count as 95 and 30 whole seconds; rounding their sum, 125.6, would give 126.
    EXPECT_EQ(classic.seconds, 95 + 30);
    const ModeStats timed = LoadStats(*store, GameMode::Timed);
    EXPECT_EQ(timed.played, 1);
    EXPECT_EQ(timed.best, 700);
    EXPECT_EQ(timed.longestRun, 0);
    EXPECT_EQ(LoadStats(*store, GameMode::Move).played, 0);
    // None of the save's own keys is touched.
    for (const char* key : {PrefKeys::Pref_Key_BestScore_Classic, PrefKeys::Pref_Key_BestScore_Timed,
                            PrefKeys::Pref_Key_BestScore_Moves, PrefKeys::Pref_Key_BestScore_1Stage,
                            PrefKeys::Pref_Key_Classic_LastStage, PrefKeys::Pref_Key_Classic_LastScore,
                            PrefKeys::Pref_Key_ClassicData})
        EXPECT_FALSE(store->HasKey(key)) << key;
}

TEST(Statistics, TheScoreTotalOutgrowsAThirtyTwoBitValue) {
    auto store = CreateMemoryStore();
    const std::int32_t big = 2'000'000'000;
    // The total passes the 32-bit limit of 2,147,483,647 at the second game and ends at
    // 6,000,000,000, while the average still fits.
    for (int i = 0; i < 3; ++i) RecordGame(*store, {GameMode::OneStage, big, 2, 0, 0, 1});
    const ModeStats s = LoadStats(*store, GameMode::OneStage);
    // The 64-bit 3 makes the multiplication itself 64-bit; with a plain int the expected value
    // would overflow.
    EXPECT_EQ(s.scoreTotal, std::int64_t{3} * big);
    EXPECT_EQ(s.average(), big);
}

TEST(Statistics, NegativeValuesFromADamagedStoreReadAsNothing) {
    auto store = CreateMemoryStore();
    // Written straight to the store under the mode's prefix, before any game is recorded. Had -5
    // been taken as it is, one more game would give -4 instead of 1.
    store->SetInt(StatsKeyPrefix(GameMode::Move) + "played", -5);
    store->SetInt(StatsKeyPrefix(GameMode::Move) + "best", -100);
    RecordGame(*store, {GameMode::Move, 40, 3, 0, 0, 10});
    const ModeStats s = LoadStats(*store, GameMode::Move);
    EXPECT_EQ(s.played, 1);
    EXPECT_EQ(s.best, 40);
}

TEST(Statistics, PlayTime) {
    struct Case { std::int32_t seconds; const char* text; };
    // Minutes are padded to two digits only when hours come first: 3723 is 3600 + 2 * 60 + 3,
    // hence 1:02:03.
    for (const Case& c : {Case{0, "0:00"}, Case{7, "0:07"}, Case{754, "12:34"}, Case{3723, "1:02:03"}})
        EXPECT_EQ(FormatPlayTime(c.seconds), c.text);
}

}  // namespace
}  // namespace tf
