/*
 * Converts between calendar fields and 100-nanosecond ticks by way of a day count from 0001-01-01,
 * leaving the calendar rules to std::chrono. Both clocks deliver ticks, and the fields are derived
 * from them on request. The system clock reads local time, while the fake one holds an atomic
 * count that is moved by hand or by frames.
 */
#include "engine/time/wall_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

namespace engine {

namespace {
namespace chr = std::chrono;

constexpr chr::sys_days kFirstDay = chr::sys_days{chr::year{1} / chr::January / 1};

// The date as calendar days; a month or day outside its range carries into the next (month 13 is January
// of the next year, day 0 the last day of the month before).
chr::sys_days CalendarDay(int year, int month, int day) {
    // Months are added to a year_month so that the year carries, and days only after conversion to
    // a day count: 2024-02-30 becomes February 1 plus 29 days, which is March 1.
    const chr::year_month ym = chr::year{year} / chr::January + chr::months{month - 1};
    return chr::sys_days{ym / 1} + chr::days{day - 1};
}

// Days from 0001-01-01 to the given date.
int64_t DaysFromCivil(int y, int m, int d) {
    return (CalendarDay(y, m, d) - kFirstDay).count();
}
}  // namespace

bool IsLeapYear(int year) {
    return chr::year{year}.is_leap();
}

int DaysInMonth(int year, int month) {
    // A month outside 1 to 12 does not carry here, unlike in CalendarDay; it answers 0.
    if (month < 1 || month > 12) return 0;
    const chr::year_month_day_last last{chr::year{year},
                                        chr::month_day_last{chr::month(static_cast<unsigned>(month))}};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

int64_t TicksFromDateTime(const LocalDateTime& t) {
    int64_t days = DaysFromCivil(t.year, t.month, t.day);
    // Widened to 64 bits before multiplying. 0001-01-02 00:00:01.005 is 86401 seconds, which ends
    // up as 864010050000 ticks.
    int64_t seconds = days * 86400 + int64_t{t.hour} * 3600 + int64_t{t.minute} * 60 + t.second;
    return seconds * kTicksPerSecond + static_cast<int64_t>(t.millisecond) * 10'000;
}

LocalDateTime DateTimeFromTicks(int64_t ticks) {
    // Rounds down for negative ticks too, so that rest is never negative: ticks of -1 give day -1
    // and a rest of kTicksPerDay - 1, the last moment of the day before.
    int64_t days = ticks >= 0 ? ticks / kTicksPerDay : (ticks - kTicksPerDay + 1) / kTicksPerDay;
    int64_t rest = ticks - days * kTicksPerDay;
    const chr::year_month_day date{kFirstDay + chr::days{days}};
    LocalDateTime t;
    t.year = static_cast<int>(date.year());
    t.month = static_cast<int>(static_cast<unsigned>(date.month()));
    t.day = static_cast<int>(static_cast<unsigned>(date.day()));
    int64_t secs = rest / kTicksPerSecond;
    t.hour = static_cast<int>(secs / 3600);
    t.minute = static_cast<int>(secs / 60 % 60);
    t.second = static_cast<int>(secs % 60);
    // Ticks below a millisecond are dropped, so converting there and back is exact only to the
    // millisecond.
    t.millisecond = static_cast<int>(rest % kTicksPerSecond / 10'000);
    return t;
}

int LocalDateTime::dayOfWeek() const {
    return static_cast<int>(chr::weekday{CalendarDay(year, month, day)}.c_encoding());
}

int LocalDateTime::dayOfYear() const {
    // The difference is 0 on January 1, hence the 1 added: 2024-03-01 is 31 + 29 + 1 = 61.
    return static_cast<int>((CalendarDay(year, month, day) - CalendarDay(year, 1, 1)).count()) + 1;
}

std::string LocalDateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

// Encodes the local date and time as ticks, so the result can jump when the local UTC offset
// changes.
int64_t SystemWallClock::NowTicks() const {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t tt = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&tt, &local);
    // Taken from the same now as the seconds, because std::tm has no field for fractions. The
    // remainder is negative before 1970 and is shifted into 0 to 999 below.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    LocalDateTime t{local.tm_year + 1900,
                    local.tm_mon + 1,
                    local.tm_mday,
                    local.tm_hour,
                    local.tm_min,
                    local.tm_sec,
                    static_cast<int>(ms < 0 ? ms + 1000 : ms)};
    return TicksFromDateTime(t);
}

FakeWallClock::FakeWallClock(const LocalDateTime& start) : ticks_(TicksFromDateTime(start)) {}

// Frames move the clock only while following is on; Advance moves it regardless.
void FakeWallClock::Tick(double seconds) {
    if (follow_) Advance(seconds);
}

void FakeWallClock::Advance(double seconds) {
    // Rounds to the nearest tick, so a product just below a whole number loses nothing: 0.016
    // seconds add 160000 ticks. Negative seconds move the clock back.
    ticks_ += static_cast<int64_t>(std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}

}  // namespace engine
