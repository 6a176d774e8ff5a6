// The local wall clock: the real one, or a settable one for tests and simulations.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace engine {

// A local calendar date and time (no time zone).
struct LocalDateTime {
    int year = 2000, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0, millisecond = 0;

    // Sunday 0 .. Saturday 6.
    int dayOfWeek() const;
    int dayOfYear() const;
    bool operator==(const LocalDateTime&) const = default;
    // "2024-03-05 13:07:09"
    std::string ToString() const;
};

// 100-nanosecond ticks since 0001-01-01 00:00 (the proleptic Gregorian calendar).
inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
int64_t TicksFromDateTime(const LocalDateTime& t);
LocalDateTime DateTimeFromTicks(int64_t ticks);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

class WallClock {
public:
    virtual ~WallClock() = default;
    // Local time now, in ticks.
    virtual int64_t NowTicks() const = 0;
    // Called once a frame with the real seconds that passed.
    virtual void Tick(double /*seconds*/) {}
    LocalDateTime Now() const { return DateTimeFromTicks(NowTicks()); }
};

class SystemWallClock : public WallClock {
public:
    int64_t NowTicks() const override;
};

// Stands still unless moved, or follows the frame clock when asked to.
class FakeWallClock : public WallClock {
public:
    explicit FakeWallClock(const LocalDateTime& start = {2024, 1, 1, 12, 0, 0, 0});
    int64_t NowTicks() const override { return ticks_.load(); }
    void Tick(double seconds) override;
    void Set(const LocalDateTime& t) { ticks_ = TicksFromDateTime(t); }
    void SetTicks(int64_t ticks) { ticks_ = ticks; }
    void Advance(double seconds);
    void AdvanceDays(int days) { ticks_ += static_cast<int64_t>(days) * kTicksPerDay; }
    // When on, each frame moves the clock by the frame's real seconds.
    void SetFollowFrames(bool follow) { follow_ = follow; }

private:
    std::atomic<int64_t> ticks_;
    std::atomic<bool> follow_{false};
};

}  // namespace engine
