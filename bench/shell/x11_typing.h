#pragma once
// Keys typed into another process's window through the X server (its test
// extension), as a keyboard types them, and the drawings the window makes
// after them (its damage extension). Xlib stays in x11_typing.cpp: its
// macros clash with the names of other sources.
#include <memory>
#include <string>

namespace corvelle::bench {

class WindowTyping {
 public:
  explicit WindowTyping(unsigned long window);
  ~WindowTyping();
  WindowTyping(const WindowTyping&) = delete;
  WindowTyping& operator=(const WindowTyping&) = delete;

  // Whether the display has both extensions and the window.
  bool Ok() const;
  // Gives the window the keyboard and types `key`: a key's X name, with
  // "ctrl+" before it for the chord ("End", "ctrl+End", "X").
  bool Type(const std::string& key);
  // Types `key` the same way into whatever holds the keyboard (a dialog the
  // window opened).
  bool TypeHere(const std::string& key);
  // Types `key` just after the window's next drawing (a caret's blink, when
  // one comes within `blinkMs`), so that no blink falls among what follows;
  // then the milliseconds from the key to the window's first drawing after
  // it, or -1 when none came within `timeoutMs`.
  double MsToDrawing(const std::string& key, int blinkMs, int timeoutMs);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace corvelle::bench
