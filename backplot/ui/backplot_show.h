#pragma once
// The self-running show of the backplot window (Ctrl+Alt+A): it spins and
// zooms the view, runs through the colour modes, hides and shows elements,
// turns to the plane views, steps and replays the program and pans, then
// starts over with the next colour scheme. A timer walks the steps, so the
// window stays responsive; the show ends with its window.
#include <QObject>
#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "backplot/view_math.h"

class QString;
class QTimer;
class QWidget;

namespace corvelle::backplot {

struct ShowColourScheme {
  std::int32_t ColorBG, ColorFeed, ColorRapid, ColorHighlight;  // 0x00BBGGRR
};
inline constexpr std::array<ShowColourScheme, 4> kShowColourSchemes = {{
    {0xFFFFFF, 0xFF0000, 0x0000FF, 0x008000},
    {0x808000, 0xFFFFFF, 0x0000FF, 0x008000},
    {0x00FFFF, 0xFF0000, 0x0000FF, 0x008000},
    {0xC0C0C0, 0x000000, 0x0000FF, 0x00FFFF},
}};

inline constexpr const char* kShowRunningText = "Ctrl-Alt-A to close";
inline constexpr const char* kShowClosingText = "Closing...";

// What the show works on: the window's view, colours, colour mode and hide
// buttons, its info line and the show's own on/off state. The window's
// commands (zoom, plane views, replay) the show presses by their names.
class ShowStage {
 public:
  virtual ~ShowStage() = default;
  // The window: its keys, its close and its commands by name.
  virtual QWidget& StageWindow() = 0;
  // The show was asked to go on (off: it ends after its current pass step).
  virtual bool ShowGoesOn() const = 0;
  virtual void ShowEnded() = 0;
  virtual void ToggleShow() = 0;
  // The info line below the view.
  virtual void SetInfoText(const QString& text) = 0;
  virtual void SetColourScheme(const ShowColourScheme& scheme) = 0;
  virtual void Turn(double dx, double dy, double dz) = 0;
  virtual ViewState CurrentView() const = 0;
  virtual void SetView(const ViewState& view) = 0;
  virtual void Redraw(int callCode) = 0;
  virtual int ColourMode() const = 0;
  virtual void SetColourMode(int mode) = 0;
  // The hide button of `hideBit` (HideBits) down or up.
  virtual void SetHidden(std::int32_t hideBit, bool hidden) = 0;
  virtual void PanStep(int axis, bool positive) = 0;
  // The replay ends: the document's mark goes and the whole path is drawn.
  virtual void EndReplay() = 0;
};

class BackplotShow : public QObject {
  Q_OBJECT
 public:
  explicit BackplotShow(ShowStage& stage);

  // Starts the show from the first colour scheme.
  void Start();
  // Stops at once, touching the window no more (it is closing).
  void Stop();
  bool Running() const { return !steps_.empty(); }
  // Pauses and frame intervals are multiplied by this (tests run at 0).
  void SetTimeScale(double scale) { timeScale_ = scale; }
  // The colour scheme the next pass takes.
  int NextScheme() const { return scheme_; }
  // Passes begun since Start.
  int Passes() const { return passes_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Step {
    std::function<void()> Act;
    int PauseMs = 0;
    enum Kind { Plain, Check, ColourMode } Type = Plain;
  };
  void Add(std::function<void()> act, int pauseMs = 0, Step::Kind type = Step::Plain);
  void Draw(int callCode);
  void Trigger(const char* button);
  void ZoomBy(double factor);
  void PlanPass();
  void Next();

  ShowStage& stage_;
  QWidget& window_;
  QTimer* timer_ = nullptr;
  std::vector<Step> steps_;
  std::size_t at_ = 0;
  int scheme_ = 0;
  int passes_ = 0;
  int rememberedMode_ = 0;
  double timeScale_ = 1.0;
  std::minstd_rand random_;
};

}  // namespace corvelle::backplot
