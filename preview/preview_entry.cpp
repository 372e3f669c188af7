#include "preview/preview_entry.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "preview/faskel.h"
#include "preview/nc_file_text.h"
#include "preview/offscreen_render.h"
#include "preview/render_thread.h"

namespace corvelle::preview {

std::string TemporaryFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string folder = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string DefaultBmpName(const std::string& ncFile, const std::string& tempFolder) {
  const std::size_t slash = ncFile.rfind('/');
  std::string name = slash == std::string::npos ? ncFile : ncFile.substr(slash + 1);
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
  return tempFolder + "/" + name + ".bmp";
}

void BuildPicturePath(PreviewState& state, std::string_view text, int type) {
  BuildPreviewPath(state, text, type, false);
  // A pass that ended at the work budget would end there again: the picture
  // shows what it built.
  if (!state.workMessage.empty()) return;
  bool countAll = false;
  if (!state.extentsSet) {
    countAll = true;
    BuildPreviewPath(state, text, type, true);
  }
  if (!state.yWordSeen) {
    for (int a = 0; a < 3; ++a) state.rotation[a] = kLatheRotation[a];
    state.lathe = true;
    state.readerOptionWord |= kOptionWordPlaneG18;
    // A program of rapids only needs every move counted here as well, or
    // its picture would have nothing to fit.
    BuildPreviewPath(state, text, type, countAll);
  }
}

int MakePicture(const char* ncFile, const char* bmpFile, int width, int height,
                const std::uint32_t* colours, const double* angles, int type, std::string* notice,
                std::size_t workBytes, std::function<bool()> stopRequested) {
  if (notice != nullptr) notice->clear();
  if (width < FASKEL_MIN_WIDTH || width > FASKEL_MAX_WIDTH) return FASKEL_BAD_SIZE;
  if (height < FASKEL_MIN_HEIGHT || height > FASKEL_MAX_HEIGHT) return FASKEL_BAD_SIZE;
  if (ncFile == nullptr) return FASKEL_NO_NC_FILE;
  // A rotation by nan or inf degrees turns every point into nan: the picture
  // would come out empty and look like a program without motion.
  if (angles != nullptr)
    for (int a = 0; a < 3; ++a)
      if (!std::isfinite(angles[a])) return FASKEL_BAD_ANGLE;

  // Every call starts from a clean state: a turning program read before
  // must not turn the next mill program into a lathe view.
  PreviewState state;
  state.workBytes = workBytes;
  state.stopRequested = std::move(stopRequested);
  if (state.stopRequested && state.stopRequested()) return FASKEL_STOPPED;
  NcFileText text;
  const int read = ReadNcFileText(text, ncFile, false);
  if (read != kReadOk) return read;
  // The first picture of a process: the GL driver starts on the render
  // thread while this one reads the program.
  const RenderThreadWarmUp warmUp(width, height);
  static constexpr double kNoRotation[3] = {0.0, 0.0, 0.0};
  ApplyPreviewSettings(state, colours, angles ? angles : kNoRotation);
  BuildPicturePath(state, text.View(), type);
  if (state.stopped) return FASKEL_STOPPED;
  // Part of what was read was no longer in the file: the path is of a
  // program nobody wrote.
  if (text.Cut()) return FASKEL_NO_NC_FILE;
  text = NcFileText();
  if (notice != nullptr)
    *notice = state.workMessage.empty() ? state.notDrawnMessage : state.workMessage;

  const std::string name =
      bmpFile ? std::string(bmpFile) : DefaultBmpName(ncFile, TemporaryFolder());
  const int written = RenderPathToBmp(state, width, height, name);
  return state.stopped ? FASKEL_STOPPED : written;
}

}  // namespace corvelle::preview
