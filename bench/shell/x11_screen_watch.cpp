/*
 * Records, from a thread on its own X connection, timed marks for window drawings, maps, unmaps
 * and cursor changes. A second connection moves the pointer and types keys. The constructor
 * subscribes to the root's substructure and cursor events, gives each existing root child a damage
 * object, then starts Run, which watches children created later and appends marks under the lock.
 * Since copies the marks out and judges each cursor mark against the picture given to
 * LearnNormalCursor. ReadScreen and GoneAndRedrawnSeconds turn such a copy into figures for one
 * command.
 */
#include "x11_screen_watch.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace corvelle::bench {

namespace {

using Clock = ScreenWatch::Clock;
// How long Run's poll waits before checking stop again, so the destructor's join waits at most
// about this long.
constexpr int kPollMs = 20;

double SecondsBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// A window gone while it is asked about answers with an error, no reason
// to end the watch.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The cursor's picture, as a number: the same picture, the same number.
unsigned long long CursorPicture(Display* display) {
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (image == nullptr) return 0;
  unsigned long long hash = 1469598103934665603ULL;
  // The width is widened to size_t before the product, so the pixel count cannot overflow in the
  // narrower field type.
  const std::size_t pixels = std::size_t{image->width} * image->height;
  for (std::size_t i = 0; i < pixels; ++i)
    hash = (hash ^ static_cast<unsigned long long>(image->pixels[i])) * 1099511628211ULL;
  // Pictures with the same pixel sequence but a different width still get different numbers.
  hash ^= static_cast<unsigned long long>(image->width) << 48;
  XFree(image);
  return hash;
}

}  // namespace

// Marks and cursorPictures are guarded by lock, and stop and cursor are atomic. Damages and the
// event bases are touched only by the constructor before the thread starts, and by Run after.
struct ScreenWatch::State {
  Display* watch = nullptr;  // the thread's
  Display* input = nullptr;  // the caller's: the pointer and the keys
  int damageEvent = 0, fixesEvent = 0;
  // One damage object per watched window, dropped again on DestroyNotify.
  std::map<unsigned long, Damage> damages;
  std::atomic<bool> stop{false};
  std::atomic<unsigned long long> cursor{0};
  // Stays 0 until LearnNormalCursor; while it is 0, no cursor counts as waiting.
  unsigned long long normalPicture = 0;
  mutable std::mutex lock;
  std::vector<Mark> marks;
  // Holds the picture of each Cursor mark (0 for other kinds), so Since judges waiting against the
  // normal picture known when it reads, not when the mark was taken.
  std::vector<unsigned long long> cursorPictures;  // beside marks, for Cursor
  std::thread thread;

  // Both vectors grow under one hold, so they stay the same length for Since's indexing.
  void Note(Mark mark, unsigned long long picture = 0) {
    const std::lock_guard<std::mutex> hold(lock);
    marks.push_back(mark);
    cursorPictures.push_back(picture);
  }

  void WatchWindow(Window window) {
    // Keeps one damage object per window, even if a window is listed by the constructor's tree and
    // then announced again.
    if (damages.count(window) != 0) return;
    damages[window] = XDamageCreate(watch, window, XDamageReportNonEmpty);
  }

  void Run() {
    // Drains every queued event before polling, so each mark carries the time it was read.
    while (!stop) {
      while (XPending(watch) > 0) {
        XEvent event;
        XNextEvent(watch, &event);
        const Clock::time_point now = Clock::now();
        if (event.type == damageEvent + XDamageNotify) {
          const auto& d = reinterpret_cast<XDamageNotifyEvent&>(event);
          // Emptying the damage rearms the notify for the window's next drawing.
          XDamageSubtract(watch, d.damage, None, None);
          Note({now, d.drawable, Kind::Drawn, false});
        } else if (event.type == fixesEvent + XFixesCursorNotify) {
          const unsigned long long picture = CursorPicture(watch);
          // Published for CursorNow; only this thread uses the watch connection.
          cursor = picture;
          Note({now, 0, Kind::Cursor, false}, picture);
        } else if (event.type == CreateNotify) {
          // CreateNotify comes from the root's substructure mask, so only top-level windows are
          // added.
          WatchWindow(event.xcreatewindow.window);
        } else if (event.type == MapNotify) {
          Note({now, event.xmap.window, Kind::Mapped, false});
        } else if (event.type == UnmapNotify) {
          Note({now, event.xunmap.window, Kind::Unmapped, false});
        } else if (event.type == DestroyNotify) {
          damages.erase(event.xdestroywindow.window);
        }
      }
      pollfd fd{ConnectionNumber(watch), POLLIN, 0};
      poll(&fd, 1, kPollMs);
    }
  }
};

ScreenWatch::ScreenWatch() : state_(std::make_unique<State>()) {
  State& s = *state_;
  // Process-wide: it covers errors on both connections.
  XSetErrorHandler(IgnoreXError);
  s.watch = XOpenDisplay(nullptr);
  s.input = XOpenDisplay(nullptr);
  // On any early return the thread never starts, so Ok reads false; the destructor still closes
  // whichever connection opened.
  if (s.watch == nullptr || s.input == nullptr) return;
  int error = 0, major = 0, minor = 0;
  if (!XDamageQueryExtension(s.watch, &s.damageEvent, &error) ||
      !XFixesQueryExtension(s.watch, &s.fixesEvent, &error) ||
      !XTestQueryExtension(s.input, &error, &error, &major, &minor))
    return;
  const Window root = DefaultRootWindow(s.watch);
  XSelectInput(s.watch, root, SubstructureNotifyMask);
  XFixesSelectCursorInput(s.watch, root, XFixesDisplayCursorNotifyMask);
  Window rootBack = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // Existing top-level windows are watched here, since no CreateNotify will come for them.
  if (XQueryTree(s.watch, root, &rootBack, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) s.WatchWindow(children[i]);
    if (children != nullptr) XFree(children);
  }
  s.cursor = CursorPicture(s.watch);
  // The server has the selections and damage objects before the thread starts reading.
  XSync(s.watch, False);
  // The lambda captures s by reference; this is valid because the destructor joins before state_
  // is freed.
  s.thread = std::thread([&s] { s.Run(); });
}

ScreenWatch::~ScreenWatch() {
  State& s = *state_;
  s.stop = true;
  // Joined before closing the connections, since Run reads watch until it returns.
  if (s.thread.joinable()) s.thread.join();
  if (s.watch != nullptr) XCloseDisplay(s.watch);
  if (s.input != nullptr) XCloseDisplay(s.input);
}

bool ScreenWatch::Ok() const { return state_->thread.joinable(); }

void ScreenWatch::LearnNormalCursor(unsigned long long picture) { state_->normalPicture = picture; }

unsigned long long ScreenWatch::CursorNow() const { return state_->cursor; }

std::vector<ScreenWatch::Mark> ScreenWatch::Since(Clock::time_point from) const {
  const std::lock_guard<std::mutex> hold(state_->lock);
  std::vector<Mark> out;
  for (std::size_t i = 0; i < state_->marks.size(); ++i) {
    Mark m = state_->marks[i];
    if (m.At < from) continue;
    if (m.What == Kind::Cursor)
      m.Waiting = state_->normalPicture != 0 && state_->cursorPictures[i] != state_->normalPicture;
    out.push_back(m);
  }
  return out;
}

bool ScreenWatch::Waiting() const {
  return state_->normalPicture != 0 && state_->cursor != state_->normalPicture;
}

void ScreenWatch::PointAt(int x, int y) {
  if (state_->input == nullptr) return;
  // Source None and destination root make x and y absolute root coordinates.
  XWarpPointer(state_->input, None, DefaultRootWindow(state_->input), 0, 0, 0, 0, x, y);
  XSync(state_->input, False);
}

bool ScreenWatch::Type(const char* key) {
  Display* display = state_->input;
  if (display == nullptr) return false;
  const KeySym sym = XStringToKeysym(key);
  // 0 when the name is unknown or no key of the keyboard map produces it; nothing is then typed.
  const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
  if (code == 0) return false;
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  // Flushes without syncing: this returns without waiting for the server to handle the keys.
  XFlush(display);
  return true;
}

// Walks the marks in order, with last as the time of the latest drawing or wait-cursor change;
// still measures each gap up to the next such event, and finally up to end.
ScreenFigures ReadScreen(const std::vector<ScreenWatch::Mark>& marks, Clock::time_point start,
                         Clock::time_point end, const std::vector<unsigned long>& progress,
                         bool waitingAtStart) {
  ScreenFigures f;
  auto isProgress = [&progress](unsigned long w) {
    return std::find(progress.begin(), progress.end(), w) != progress.end();
  };
  bool waiting = waitingAtStart;
  Clock::time_point last = start;
  double progressMapped = -1;
  auto still = [&](Clock::time_point to) {
    const double gap = SecondsBetween(last, to);
    f.LongestStillSeconds = std::max(f.LongestStillSeconds, gap);
    if (!waiting) f.LongestBareSeconds = std::max(f.LongestBareSeconds, gap);
    // The part of the gap past the first second with no progress drawn.
    const double from = std::max(1.0, SecondsBetween(start, last));
    // Example: last at 0.4 s and a drawing at 2.5 s with no progress drawn yet give from 1.0 and
    // to_ 2.5, a stretch of 1.5 s past the first second.
    const double to_ = SecondsBetween(start, to);
    if (f.ProgressDrawnSeconds < 0 && to_ > from)
      f.StillPastSecondWithoutProgress = std::max(f.StillPastSecondWithoutProgress, to_ - from);
  };
  for (const ScreenWatch::Mark& m : marks) {
    // Marks before start or after end, such as those of other commands, are ignored.
    if (m.At < start || m.At > end) continue;
    const double at = SecondsBetween(start, m.At);
    switch (m.What) {
      case ScreenWatch::Kind::Drawn:
        still(m.At);
        last = m.At;
        if (f.FirstDrawnSeconds < 0) f.FirstDrawnSeconds = at;
        if (isProgress(m.Window) && f.ProgressDrawnSeconds < 0) {
          f.ProgressDrawnSeconds = at;
          // The time from the progress window's map to its first drawing.
          if (progressMapped >= 0) f.ProgressEmptySeconds = at - progressMapped;
        }
        break;
      case ScreenWatch::Kind::Cursor:
        // An animated wait cursor changes its picture all the time: only
        // its coming and going ends a stretch.
        if (m.Waiting == waiting) break;
        still(m.At);
        last = m.At;
        waiting = m.Waiting;
        if (waiting && f.WaitCursorSeconds < 0) f.WaitCursorSeconds = at;
        break;
      case ScreenWatch::Kind::Mapped:
        if (isProgress(m.Window) && progressMapped < 0) {
          progressMapped = at;
          f.ProgressMappedSeconds = at;
        }
        break;
      case ScreenWatch::Kind::Unmapped:
        // Unmaps change no figure here; GoneAndRedrawnSeconds reads them.
        break;
    }
  }
  still(end);
  // A wait cursor already shown at start counts as first seen at zero, overriding any later
  // appearance.
  if (waitingAtStart) f.WaitCursorSeconds = 0;
  // Mapped and never drawn up to the end.
  if (progressMapped >= 0 && f.ProgressDrawnSeconds < 0)
    f.ProgressEmptySeconds = SecondsBetween(start, end) - progressMapped;
  return f;
}

double GoneAndRedrawnSeconds(const std::vector<ScreenWatch::Mark>& marks, Clock::time_point start,
                             unsigned long window) {
  bool gone = false;
  for (const ScreenWatch::Mark& m : marks) {
    if (m.At < start) continue;
    // Marks are in time order. The first unmap of the window arms the search, and then the first
    // drawing of any other window ends it; the window's own drawings never count.
    if (!gone && m.What == ScreenWatch::Kind::Unmapped && m.Window == window)
      gone = true;
    else if (gone && m.What == ScreenWatch::Kind::Drawn && m.Window != window)
      return SecondsBetween(start, m.At);
  }
  return -1;
}

}  // namespace corvelle::bench
