#pragma once
// Reads the files that "*INCLUDE" statements of a program name.

#include <QString>
#include <cstdint>
#include <string>

namespace corvelle::dnc {

// Included files larger than this are refused unless the caller sets another cap.
inline constexpr int64_t kDefaultMaxIncludeBytes = 256LL * 1024 * 1024;

class IncludeResolver {
 public:
  virtual ~IncludeResolver() = default;
  // Reads the file `name` (as written in the program) into *bytes. On failure
  // returns false with the text to show in *error.
  virtual bool ReadInclude(const std::string& name, std::string* bytes, std::string* error) = 0;
};

// The text for a file that cannot be opened (also for an empty name).
std::string IncludeNotFoundText(const std::string& name);

// Files on disk: a relative name is taken from `baseFolder` (the document's
// folder; with none, relative names are not found). Only regular files up to
// `maxBytes` are read, so that a folder, FIFO or device named in a program
// can neither hang nor flood the preparation.
class FileIncludeResolver : public IncludeResolver {
 public:
  explicit FileIncludeResolver(QString baseFolder, int64_t maxBytes = kDefaultMaxIncludeBytes)
      : baseFolder_(std::move(baseFolder)), maxBytes_(maxBytes) {}
  bool ReadInclude(const std::string& name, std::string* bytes, std::string* error) override;

 private:
  QString baseFolder_;
  int64_t maxBytes_;
};

}  // namespace corvelle::dnc
