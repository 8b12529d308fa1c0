// Calendar dates in UTC, for the daily board: one board a day, the same for
// every player wherever they are.
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tf {

struct CivilDate {
    int year = 1970, month = 1, day = 1;
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

// Days since 1970-01-01 (negative before), and back.
std::int32_t DaysFromCivil(CivilDate date);
CivilDate CivilFromDays(std::int32_t days);

// The days ParseDate can give: 0001-01-01 to 9999-12-31. A stored day outside is no day.
inline constexpr std::int32_t kFirstCalendarDay = -719162;
inline constexpr std::int32_t kLastCalendarDay = 2932896;
CivilDate UtcDateOf(std::chrono::system_clock::time_point when);

// "YYYY-MM-DD" of a real calendar day from year 1 to 9999; nullopt for anything else.
std::optional<CivilDate> ParseDate(std::string_view text);
std::string FormatDate(CivilDate date);

// The daily board's choice, made on the title and read by the game scene. `today`
// fixes the date the title takes for "today" (a test, or the --date option);
// without it the title reads the wall clock.
struct DailyChoice {
    static inline bool active = false;
    static inline CivilDate date{};
    static inline std::optional<CivilDate> today;
};

}  // namespace tf
