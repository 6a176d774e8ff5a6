#include "engine/time/wall_clock.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

namespace engine {

namespace {
// Days from 0001-01-01 to the given date (civil-from-days arithmetic over 400-year eras).
int64_t DaysFromCivil(int y, int m, int d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t daysFrom1970 = era * 146097 + doe - 719468;
    return daysFrom1970 + 719162;  // 0001-01-01 is 719162 days before 1970-01-01
}

void CivilFromDays(int64_t days, int& y, int& m, int& d) {
    int64_t z = days - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t yy = yoe + era * 400;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}
}  // namespace

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

int64_t TicksFromDateTime(const LocalDateTime& t) {
    int64_t days = DaysFromCivil(t.year, t.month, t.day);
    int64_t seconds = days * 86400 + int64_t{t.hour} * 3600 + int64_t{t.minute} * 60 + t.second;
    return seconds * kTicksPerSecond + static_cast<int64_t>(t.millisecond) * 10'000;
}

LocalDateTime DateTimeFromTicks(int64_t ticks) {
    int64_t days = ticks >= 0 ? ticks / kTicksPerDay : (ticks - kTicksPerDay + 1) / kTicksPerDay;
    int64_t rest = ticks - days * kTicksPerDay;
    LocalDateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    int64_t secs = rest / kTicksPerSecond;
    t.hour = static_cast<int>(secs / 3600);
    t.minute = static_cast<int>(secs / 60 % 60);
    t.second = static_cast<int>(secs % 60);
    t.millisecond = static_cast<int>(rest % kTicksPerSecond / 10'000);
    return t;
}

int LocalDateTime::dayOfWeek() const {
    // 0001-01-01 was a Monday.
    int64_t days = DaysFromCivil(year, month, day);
    return static_cast<int>((days + 1) % 7);
}

int LocalDateTime::dayOfYear() const {
    return static_cast<int>(DaysFromCivil(year, month, day) - DaysFromCivil(year, 1, 1)) + 1;
}

std::string LocalDateTime::ToString() const {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", year, month, day, hour, minute, second);
}

int64_t SystemWallClock::NowTicks() const {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t tt = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&tt, &local);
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

void FakeWallClock::Tick(double seconds) {
    if (follow_) Advance(seconds);
}

void FakeWallClock::Advance(double seconds) {
    ticks_ += static_cast<int64_t>(std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}

}  // namespace engine
