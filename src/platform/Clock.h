#pragma once
// The one clock the program reads. Tests install their own; nothing else reads the time.

#include "support/DateTime.h"

namespace kelv {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual Moment Now() const = 0;
};

// The local time of the system.
class SystemClock : public Clock {
  public:
    Moment Now() const override;
};

// The current moment of the installed clock.
Moment Now();
// Installs a clock (not owned); nullptr returns to the system clock.
void InstallClock(const Clock* clock);

}  // namespace kelv
