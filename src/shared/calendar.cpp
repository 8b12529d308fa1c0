// Civil dates from day counts after H. Hinnant's public-domain algorithms.
#include "shared/calendar.h"

#include <cstdio>

namespace tf {

// Converts between dates, day counts from 1970-01-01 and text. Years run from March, which puts
// the leap day last, in 400-year eras of 146097 days. CivilFromDays undoes DaysFromCivil, and
// ParseDate relies on that round trip to reject days that don't exist. For 1970-01-01, era 4 and
// doe 135080 add up to 719468, so the result is 0.
std::int32_t DaysFromCivil(CivilDate date) {
    const int y = date.year - (date.month <= 2 ? 1 : 0);
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int mp = (date.month + 9) % 12;
    const int doy = (153 * mp + 2) / 5 + date.day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate CivilFromDays(std::int32_t days) {
    // In 64 bits: any 32-bit day count, a stored one included, converts without overflow.
    const std::int64_t z = std::int64_t{days} + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The corrections take out the leap days: an era's last day, doe 146096, gives 145999 / 365 =
    // 399, not 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    CivilDate d;
    d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

CivilDate UtcDateOf(std::chrono::system_clock::time_point when) {
    // Floor rather than truncation puts one second before 1970 in day -1, 1969-12-31.
    const auto days = std::chrono::floor<std::chrono::days>(when).time_since_epoch().count();
    return CivilFromDays(static_cast<std::int32_t>(days));
}

std::optional<CivilDate> ParseDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count) {
        int v = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            // The -1 fails the range checks below, so a non-digit in any field rejects the text.
            if (text[i] < '0' || text[i] > '9') return -1;
            v = v * 10 + (text[i] - '0');
        }
        return v;
    };
    CivilDate d{number(0, 4), number(5, 2), number(8, 2)};
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1) return std::nullopt;
    // A day past the month's end comes back as another date.
    if (CivilFromDays(DaysFromCivil(d)) != d) return std::nullopt;
    return d;
}

std::string FormatDate(CivilDate date) {
    char buffer[16];
    // The remainders bound each field so the text fits the buffer; year 10000 prints as 0000.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year % 10000, date.month % 100, date.day % 100);
    return buffer;
}

}  // namespace tf
