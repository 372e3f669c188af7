#pragma once
// The picture of an NC program drawn by the preview library, and the guess of
// the program's language that picks how the library reads it.
#include <QImage>
#include <QSize>
#include <QString>

namespace corvelle {

// File type codes of the guess.
inline constexpr int kPreviewUnreadable = -1;
inline constexpr int kPreviewGCode = 0;
inline constexpr int kPreviewNotNc = 1;
inline constexpr int kPreviewAptCl = 2;
inline constexpr int kPreviewConversational = 3;

// How much of a file the guess looks at.
inline constexpr int kPreviewGuessBytes = 32000;

// The language of the program in `path` from its first kPreviewGuessBytes
// bytes (and at most 500 lines): kPreviewGCode, kPreviewAptCl,
// kPreviewConversational, kPreviewNotNc, or kPreviewUnreadable.
int DetectFileTypeByKeywords(const QString& path);

// The preview library's file name; it is loaded from the program's folder only.
inline constexpr char kPreviewLibraryName[] = "libfaskel.so";

// Colours (0x00BBGGRR: background, tool path, rapid moves) and view angles
// the pictures are drawn with.
inline constexpr unsigned kPreviewBackground = 0xFFFFFF;
inline constexpr unsigned kPreviewPathColour = 0xFF0000;
inline constexpr unsigned kPreviewRapidColour = 0x0000FF;

struct PreviewPicture {
  enum Result { Drawn, LibraryMissing, NotDrawn } result = NotDrawn;
  QImage image;  // set when Drawn
};

// Loads the library at the absolute path `library`, draws `ncPath` of the
// given type into a picture of `size` through a file in a private temporary
// folder (removed again), and releases the library.
// `stop`, when given, is read while the library draws: once another thread
// sets it (an atomic store) the drawing ends soon after, NotDrawn.
PreviewPicture RenderPreview(const QString& library, const QString& ncPath, int type, QSize size,
                             const int* stop = nullptr);

// Removes the private folders of the pictures being drawn now, for a program
// that ends without waiting for them; a picture's file written afterwards
// has no folder to go to.
void RemovePreviewFoldersInUse();

}  // namespace corvelle
