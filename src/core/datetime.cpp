/*
 * Converts between calendar fields and one running count of seconds, so that differences, added
 * days and rolled-over times become whole-number arithmetic. The two day conversions are inverses
 * and must keep the same shift.
 */
#include "datetime.hpp"

namespace tarvix {
namespace {

// Howard Hinnant's days-from-civil, shifted so that day 0 is 0001-01-01.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // The year is counted from March, which puts the leap day at its end; January and February
    // belong to the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 days lead from 0000-03-01 to 1970-01-01, and 719162 from 0001-01-01 to there. For
    // 0001-01-01 doe is 306, and 306 - 719468 + 719162 is 0.
    return era * 146097 + doe - 719468 + 719162;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468 - 719162;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out again, so that dividing by 365 gives a year of 0 to 399.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
    // Rounds down for a positive b, so a time before day 0 keeps a rest of 0 to 86399: second -1
    // is day -1, 23:59:59.
    return a / b - ((a % b) < 0);
}

}  // namespace

std::int64_t toSerialSeconds(const LocalDateTime& t) {
    return daysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

LocalDateTime fromSerialSeconds(std::int64_t s) {
    const std::int64_t days = floorDiv(s, 86400);
    const std::int64_t rest = s - days * 86400;
    LocalDateTime t;
    civilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest / 60 % 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::int64_t secondsBetween(const LocalDateTime& a, const LocalDateTime& b) {
    return toSerialSeconds(b) - toSerialSeconds(a);
}

LocalDateTime addDays(const LocalDateTime& t, int days) {
    return fromSerialSeconds(toSerialSeconds(t) + std::int64_t{days} * 86400);
}

LocalDateTime atTimeOfDay(const LocalDateTime& date, int hour, int minute, int second) {
    LocalDateTime midnight = date;
    midnight.hour = midnight.minute = midnight.second = 0;
    // Out-of-range parts roll over into the next units, as a time serial does.
    return fromSerialSeconds(toSerialSeconds(midnight) + std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 +
                             second);
}

}  // namespace tarvix
