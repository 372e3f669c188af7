#pragma once
// Opens the files that "*INCLUDE" statements of a program name. A file is
// read piece by piece while the send file is written, never held whole, so a
// program that includes one large file many times needs no more memory than
// one piece.

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace corvelle::dnc {

// Included files larger than this are refused unless the caller sets another cap.
inline constexpr int64_t kDefaultMaxIncludeBytes = 256LL * 1024 * 1024;
// Included files are read in pieces of this size.
inline constexpr size_t kIncludePieceBytes = 1024 * 1024;

// One included file, open for reading.
class IncludeSource {
 public:
  virtual ~IncludeSource() = default;
  // The file's length when it was opened.
  virtual int64_t Size() const = 0;
  // Reads up to n bytes from `offset` into `buffer`: the number read (fewer
  // only at the end of the file), or -1 on an error.
  virtual int64_t ReadAt(int64_t offset, char* buffer, size_t n) = 0;
};

class IncludeResolver {
 public:
  virtual ~IncludeResolver() = default;
  // Opens the file `name` (as written in the program). On failure returns
  // null with the text to show in *error.
  virtual std::shared_ptr<IncludeSource> OpenInclude(const std::string& name,
                                                     std::string* error) = 0;
};

// The text for a file that cannot be opened (also for an empty name).
std::string IncludeNotFoundText(const std::string& name);
// The text for a file that could not be read to its end.
std::string IncludeNotReadText(const std::string& name);

// Files on disk: a relative name is taken from `baseFolder` (the document's
// folder; with none, relative names are not found). Only regular files up to
// `maxBytes` are opened, so that a folder, FIFO or device named in a program
// can neither hang nor flood the preparation. A file named again is opened
// once.
class FileIncludeResolver : public IncludeResolver {
 public:
  explicit FileIncludeResolver(QString baseFolder, int64_t maxBytes = kDefaultMaxIncludeBytes)
      : baseFolder_(std::move(baseFolder)), maxBytes_(maxBytes) {}
  std::shared_ptr<IncludeSource> OpenInclude(const std::string& name, std::string* error) override;

 private:
  QString baseFolder_;
  int64_t maxBytes_;
  std::map<QString, std::shared_ptr<IncludeSource>> open_;
};

}  // namespace corvelle::dnc
