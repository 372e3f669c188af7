#pragma once
// What reaches the X display, watched from a thread with a connection of
// its own: each drawing into a top-level window (its damage), each window
// mapped and unmapped, and each change of the cursor the screen shows. A
// window that freezes draws nothing and answers nothing, yet its watch goes
// on; a progress window that is shown but not yet painted (an empty frame)
// is mapped and not drawn. Xlib stays in x11_screen_watch.cpp: its macros
// clash with the names of other sources.
#include <chrono>
#include <memory>
#include <vector>

namespace corvelle::bench {

class ScreenWatch {
 public:
  using Clock = std::chrono::steady_clock;
  enum class Kind { Drawn, Mapped, Unmapped, Cursor };
  struct Mark {
    Clock::time_point At;
    unsigned long Window = 0;  // Drawn, Mapped, Unmapped
    Kind What = Kind::Drawn;
    bool Waiting = false;  // Cursor: the screen shows a wait cursor
  };

  // Watches every top-level window on the display, those made later too.
  ScreenWatch();
  ~ScreenWatch();
  ScreenWatch(const ScreenWatch&) = delete;
  ScreenWatch& operator=(const ScreenWatch&) = delete;

  // Whether the display has the damage and cursor extensions.
  bool Ok() const;
  // The marks from `from` on, oldest first.
  std::vector<Mark> Since(Clock::time_point from) const;
  // The picture of the cursor the screen shows now, as a number; the
  // window's own cursor where the pointer stands: any other picture there
  // is the wait cursor (an animated one changes its picture all the time).
  unsigned long long CursorNow() const;
  void LearnNormalCursor(unsigned long long picture);
  // Whether the screen shows the wait cursor now.
  bool Waiting() const;
  // Puts the pointer at (x, y) of the screen: the cursor the screen shows
  // is the one of the window under it.
  void PointAt(int x, int y);
  // Types `key` (an X key name: "Return", "Down") through the test
  // extension, as a keyboard types it, into whatever holds the keyboard.
  bool Type(const char* key);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// What a user saw of one command from `start` to `end`, read from the marks
// of a watch. The drawings that count are those of `windows` (none: every
// window); `progress` are the windows of a progress.
struct ScreenFigures {
  double FirstDrawnSeconds = -1;      // the first drawing after the command
  double WaitCursorSeconds = -1;      // the wait cursor first on the screen
  double LongestBareSeconds = 0;      // still, without the wait cursor
  double LongestStillSeconds = 0;     // still, with or without it
  double ProgressMappedSeconds = -1;  // a progress window first on the screen
  double ProgressDrawnSeconds = -1;   // a progress first drawn
  // A progress stood on the screen without its picture this long.
  double ProgressEmptySeconds = 0;
  // The longest the screen stood still after the first second without a
  // progress drawn on it.
  double StillPastSecondWithoutProgress = 0;
};
ScreenFigures ReadScreen(const std::vector<ScreenWatch::Mark>& marks,
                         ScreenWatch::Clock::time_point start, ScreenWatch::Clock::time_point end,
                         const std::vector<unsigned long>& progress, bool waitingAtStart);

// The time the window `window` was unmapped after `start`, and then the
// first drawing of any other window after it (what stood under it drawn
// again): seconds from `start`, -1 when either never came.
double GoneAndRedrawnSeconds(const std::vector<ScreenWatch::Mark>& marks,
                             ScreenWatch::Clock::time_point start, unsigned long window);

}  // namespace corvelle::bench
