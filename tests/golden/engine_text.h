#pragma once
// What the engines that read motion records produce, written as text with a
// fixed precision, so that two builds can be compared line by line: the
// backplot's tool path, the preview's path, and what the analysis window
// shows (scan, character test, estimate).
#include <string>
#include <string_view>

#include "analysis/analysis_pass.h"
#include "backplot/path_model.h"
#include "preview/preview_path.h"

namespace corvelle::testing::golden {

// The path with its steps, extents, tool list and optional stops.
std::string BackplotText(const backplot::BackplotPath& path);

// The preview's points, extents and verdicts after the picture's build passes.
std::string PreviewPathText(const preview::PreviewState& state);

// Everything the analysis window shows of a program with its settings as
// they start, the character test run with `badCharacters`.
std::string AnalysisText(std::string_view text, const NcContext& context,
                         std::string_view badCharacters);

}  // namespace corvelle::testing::golden
