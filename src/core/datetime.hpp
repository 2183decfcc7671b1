// Local calendar date and time of day to the second, without a time zone.
#pragma once

#include <compare>
#include <cstdint>

namespace tarvix {

struct LocalDateTime {
    int year = 2000;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;

    auto operator<=>(const LocalDateTime&) const = default;
};

// Whole seconds since 0001-01-01 00:00:00 of the proleptic Gregorian calendar.
std::int64_t toSerialSeconds(const LocalDateTime& t);
LocalDateTime fromSerialSeconds(std::int64_t s);

// b - a in whole seconds.
std::int64_t secondsBetween(const LocalDateTime& a, const LocalDateTime& b);
LocalDateTime addDays(const LocalDateTime& t, int days);
LocalDateTime atTimeOfDay(const LocalDateTime& date, int hour, int minute, int second);

}  // namespace tarvix
