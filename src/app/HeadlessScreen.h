#pragma once
// The screen of the headless mode. Nothing is ever shown there, so the toolkit's virtual screen
// is made exactly as large as the window's normal size, without window frames: the window that
// the settings maximise keeps its size, and the first tick neither lays the window out again nor
// grows its backing store (the toolkit's default screen is 800 x 800).

#include <string>

namespace kelv {

// Lives around the making of the application object, whose platform reads the screen then.
class HeadlessScreen {
  public:
    // QT_QPA_PLATFORM names the offscreen platform with one screen of `width` x `height`
    // pixels, described in a memory file (plain "offscreen", its default screen, when the file
    // cannot be made).
    HeadlessScreen(int width, int height);
    // Closes the file; QT_QPA_PLATFORM is plain "offscreen" again, as the program's children
    // inherit it.
    ~HeadlessScreen();
    HeadlessScreen(const HeadlessScreen&) = delete;
    HeadlessScreen& operator=(const HeadlessScreen&) = delete;

    // The platform's description of one screen of `width` x `height` pixels at 96 dpi.
    static std::string Description(int width, int height);

  private:
    int fd_ = -1;
};

}  // namespace kelv
