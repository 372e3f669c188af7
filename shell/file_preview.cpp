#include "shell/file_preview.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "shell/file_loading.h"
#include "shell/ncdoc/file_type_detection.h"

namespace corvelle {
namespace {

// What a NUL reads as when the file's type is guessed.
constexpr char kPreviewNulStandIn = '~';

using CncToBmpFn = int (*)(const char*, const char*, int, int, const std::uint32_t*, const double*,
                           int);
using CncToBmpStoppableFn = int (*)(const char*, const char*, int, int, const std::uint32_t*,
                                    const double*, int, const int*);

// The private folders of the pictures being drawn, on whatever thread.
std::mutex foldersLock;
std::set<QString>& FoldersInUse() {
  static auto* folders = new std::set<QString>;  // never destroyed: a draw may outlive main
  return *folders;
}

class FolderInUse {
 public:
  explicit FolderInUse(QString path) : path_(std::move(path)) {
    const std::lock_guard<std::mutex> guard(foldersLock);
    FoldersInUse().insert(path_);
  }
  ~FolderInUse() {
    const std::lock_guard<std::mutex> guard(foldersLock);
    FoldersInUse().erase(path_);
  }
  FolderInUse(const FolderInUse&) = delete;
  FolderInUse& operator=(const FolderInUse&) = delete;

 private:
  QString path_;
};

}  // namespace

int DetectFileTypeByKeywords(const QString& path) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return kPreviewUnreadable;
  std::string text(static_cast<std::size_t>(kPreviewGuessBytes), '\0');
  const qint64 got = file.read(text.data(), kPreviewGuessBytes);
  if (got < 0) return kPreviewUnreadable;
  text.resize(static_cast<std::size_t>(got));
  // The load's byte rules: a NUL is a character of the text like any other
  // here, and breaks doubled by a punch transfer (LF CR CR) are LF breaks.
  PrepareLoadedBytes(text, /*knownNulFree=*/false, kPreviewNulStandIn);
  return ncdoc::DetectFileContents(text, /*callIsConversational=*/true);
}

void RemovePreviewFoldersInUse() {
  const std::lock_guard<std::mutex> guard(foldersLock);
  for (const QString& path : FoldersInUse()) QDir(path).removeRecursively();
}

PreviewPicture RenderPreview(const QString& library, const QString& ncPath, int type, QSize size,
                             const int* stop) {
  PreviewPicture picture;
  // Never searched for: a library planted in the current or a document's
  // folder must not run.
  if (!QFileInfo(library).isAbsolute()) {
    picture.result = PreviewPicture::LibraryMissing;
    return picture;
  }
  void* handle = dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
  auto draw = handle ? reinterpret_cast<CncToBmpFn>(dlsym(handle, "CNCToBMP")) : nullptr;
  // A library that cannot be stopped draws to the end.
  auto stoppable = handle && stop
                       ? reinterpret_cast<CncToBmpStoppableFn>(dlsym(handle, "CNCToBMPStoppable"))
                       : nullptr;
  if (!draw) {
    if (handle) dlclose(handle);
    picture.result = PreviewPicture::LibraryMissing;
    return picture;
  }
  // A folder only this user can enter: no other program can plant a link
  // under the picture's name, and two editors never share one.
  QTemporaryDir folder;
  if (folder.isValid()) {
    const FolderInUse inUse(folder.path());
    const QString bmp = folder.filePath("preview.bmp");
    const std::uint32_t colours[3] = {kPreviewBackground, kPreviewPathColour, kPreviewRapidColour};
    const double angles[3] = {0.0, 0.0, 0.0};
    const QByteArray program = QFile::encodeName(ncPath), picturePath = QFile::encodeName(bmp);
    const int result = stoppable
                           ? stoppable(program.constData(), picturePath.constData(), size.width(),
                                       size.height(), colours, angles, type, stop)
                           : draw(program.constData(), picturePath.constData(), size.width(),
                                  size.height(), colours, angles, type);
    if (result == 0 && picture.image.load(bmp, "BMP")) picture.result = PreviewPicture::Drawn;
  }
  dlclose(handle);
  return picture;
}

}  // namespace corvelle
