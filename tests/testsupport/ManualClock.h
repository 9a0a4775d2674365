#pragma once
// A clock that tests set; installed for the life of the object.

#include <string_view>

#include "platform/Clock.h"

namespace kelv::test {

class ManualClock : public Clock {
  public:
    ManualClock();
    explicit ManualClock(std::string_view dateTime);  // "dd.mm.yyyy HH:MM:SS"
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    Moment Now() const override { return now_; }
    void set(std::string_view dateTime);
    void set(const Moment& moment) { now_ = moment; }
    // Moves the clock on by whole seconds, across midnight, month and year ends.
    void advanceSeconds(long seconds);

  private:
    Moment now_;
};

// "dd.mm.yyyy HH:MM:SS" (the time may be left out) as a moment.
Moment MomentOf(std::string_view dateTime);

}  // namespace kelv::test
