#pragma once
// "Ready": the deferred start-up has run and the filled task list has been laid out and
// painted once (or cannot be painted: a minimised or hidden window). What the headless mode
// and KELV_EXIT_AFTER_STARTUP wait for.

#include <functional>

namespace kelv {

class TForm1;

// Calls `then` once, from the event loop, when `window` is ready.
void WhenReady(TForm1& window, std::function<void()> then);

}  // namespace kelv
