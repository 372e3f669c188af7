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

class QTimer;

namespace corvelle::backplot {

class TBPlot;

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

class BackplotShow : public QObject {
  Q_OBJECT
 public:
  explicit BackplotShow(TBPlot& window);

  // Starts the show from the first colour scheme.
  void Start();
  // Stops at once, touching the window no more (it is closing).
  void Stop();
  bool Running() const { return !steps_.empty(); }
  // Pauses and frame intervals are multiplied by this (tests run at 0).
  double TimeScale = 1.0;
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

  TBPlot& window_;
  QTimer* timer_ = nullptr;
  std::vector<Step> steps_;
  std::size_t at_ = 0;
  int scheme_ = 0;
  int passes_ = 0;
  int rememberedMode_ = 0;
  std::minstd_rand random_;
};

}  // namespace corvelle::backplot
