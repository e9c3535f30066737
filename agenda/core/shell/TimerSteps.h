#pragma once

#include <functional>

namespace agenda {

// The steps of the desk's one-second timer, run in this fixed order on every
// tick. Each feature fills the steps it owns while installing; empty steps are
// skipped.
struct TimerSteps
{
    // True when the birthday notice must blink (then birthdayBlink runs).
    std::function<bool()> birthdaysToAnnounce;
    std::function<void()> birthdayBlink;
    std::function<void()> emailNotice;
    std::function<void()> persistence;
    std::function<void()> alarm;
    std::function<void()> billsDue;
    std::function<void()> minuteCheck;
};

} // namespace agenda
