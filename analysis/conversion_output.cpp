#include "analysis/conversion_output.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace corvelle::analysis {

ChunkedTextSink::ChunkedTextSink(Receiver receiver, std::size_t chunkBytes)
    : receiver_(std::move(receiver)), chunkBytes_(chunkBytes == 0 ? 1 : chunkBytes) {
  pending_.reserve(chunkBytes_ + chunkBytes_ / 4);
}

void ChunkedTextSink::Write(std::string_view text) {
  pending_.append(text);
  if (pending_.size() < chunkBytes_) return;
  // The piece ends after the last line feed; a text without one is handed on
  // whole but for a final CR, which may start a CR LF pair.
  std::size_t cut = pending_.rfind('\n');
  if (cut != std::string::npos)
    ++cut;
  else
    cut = pending_.size() - (pending_.back() == '\r' ? 1 : 0);
  if (cut == 0) return;
  receiver_(std::string_view(pending_).substr(0, cut));
  pending_.erase(0, cut);
}

void ChunkedTextSink::Flush() {
  if (!pending_.empty()) receiver_(pending_);
  pending_.clear();
}

SafeFileTextSink::SafeFileTextSink(std::string path) : path_(std::move(path)) {
  // The temporary file goes beside the target, so the rename stays on one
  // file system and replaces the target in one step.
  const std::string pattern = path_ + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0) return;
  temporary_ = name.data();
  // mkstemp makes the file for its owner alone; the output gets the mode
  // any new file of the user's gets.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, static_cast<mode_t>(0666) & ~mask);
  file_ = fdopen(fd, "wb");
  if (file_ == nullptr) {
    close(fd);
    Discard();
  }
}

SafeFileTextSink::~SafeFileTextSink() { Discard(); }

void SafeFileTextSink::Write(std::string_view text) {
  if (!Ok() || text.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
  size_ += text.size();
}

bool SafeFileTextSink::Commit() {
  if (!Ok()) {
    Discard();
    return false;
  }
  const bool written = std::fflush(file_) == 0 && fsync(fileno(file_)) == 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!written || !closed || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    failed_ = true;
    Discard();
    return false;
  }
  temporary_.clear();
  return true;
}

void SafeFileTextSink::Discard() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace corvelle::analysis
