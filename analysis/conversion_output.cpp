#include "analysis/conversion_output.h"

#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace corvelle::analysis {

namespace {

// The line break the text ends its lines with (CR LF where it has none).
std::string_view LineBreakOf(std::string_view text) {
  const std::size_t at = text.find_first_of("\r\n");
  if (at == std::string_view::npos) return "\r\n";
  if (text[at] == '\n') return "\n";
  return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

// The note's lines, each ended by `lineBreak`.
std::string NoteLines(std::string_view note, std::string_view lineBreak) {
  std::string out;
  out.reserve(note.size() + lineBreak.size());
  std::size_t at = 0;
  while (true) {
    const std::size_t end = note.find("\r\n", at);
    out.append(note.substr(at, end == std::string_view::npos ? end : end - at));
    out.append(lineBreak);
    if (end == std::string_view::npos) break;
    at = end + 2;
  }
  return out;
}

}  // namespace

std::vector<NoteEdit> NoteEdits(std::string_view text, const std::vector<OutputNote>& notes) {
  std::vector<NoteEdit> out;
  out.reserve(notes.size());
  const std::string_view lineBreak = LineBreakOf(text);
  // A text that does not end in a line break gets one before a note at its
  // end.
  const bool open = !text.empty() && text.back() != '\n' && text.back() != '\r';
  // The start of the line after the one starting at `from`.
  const auto nextLine = [text](std::size_t from) {
    const std::size_t end = text.find_first_of("\r\n", from);
    if (end == std::string_view::npos) return text.size();
    return end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  };
  std::size_t at = 0;  // the start of line `line`
  int line = 1;
  for (const OutputNote& note : notes) {
    while ((note.Before <= 0 || line < note.Before) && at < text.size()) {
      at = nextLine(at);
      ++line;
    }
    NoteEdit edit;
    edit.At = std::min(at, text.size());
    edit.Text = NoteLines(note.Text, lineBreak);
    if (at >= text.size() && open) edit.Text.insert(0, lineBreak);
    std::size_t end = edit.At;
    for (int r = 0; r < note.Replaces && end < text.size(); ++r) end = nextLine(end);
    edit.Removed = end - edit.At;
    out.push_back(std::move(edit));
  }
  return out;
}

std::string WithNotes(std::string_view text, const std::vector<OutputNote>& notes) {
  const auto edits = NoteEdits(text, notes);
  std::size_t added = 0;
  for (const NoteEdit& e : edits) added += e.Text.size();
  std::string out;
  out.reserve(text.size() + added);
  std::size_t from = 0;
  for (const NoteEdit& e : edits) {
    out.append(text.substr(from, e.At - from));
    out.append(e.Text);
    from = e.At + e.Removed;
  }
  out.append(text.substr(from));
  return out;
}

void StringCheckedOutput::AddNotes(const std::vector<OutputNote>& notes) {
  if (notes.empty()) return;
  text_ = WithNotes(text_, notes);
}

ChunkedCheckedOutput::ChunkedCheckedOutput(
    ChunkedTextSink::Receiver receiver, std::function<std::string_view()> readBack,
    std::function<void(const std::vector<OutputNote>&)> addNotes, std::size_t chunkBytes)
    : pieces_(std::move(receiver), chunkBytes),
      readBack_(std::move(readBack)),
      addNotes_(std::move(addNotes)) {}

std::string_view ChunkedCheckedOutput::WrittenText() {
  pieces_.Flush();
  return readBack_();
}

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

void SafeFileTextSink::Unmap() {
  if (mapped_ != nullptr) munmap(mapped_, size_);
  mapped_ = nullptr;
}

std::string_view SafeFileTextSink::WrittenText() {
  if (!Ok() || size_ == 0 || std::fflush(file_) != 0) return {};
  if (mapped_ == nullptr) {
    void* at = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fileno(file_), 0);
    if (at == MAP_FAILED) return {};
    mapped_ = at;
  }
  return std::string_view(static_cast<const char*>(mapped_), size_);
}

void SafeFileTextSink::AddNotes(const std::vector<OutputNote>& notes) {
  if (notes.empty() || !Ok()) return;
  const std::string_view text = WrittenText();
  if (text.size() != size_) {
    failed_ = true;
    return;
  }
  // The text with its notes goes to a second temporary file beside the
  // first, which it then replaces: the first is read while it is written.
  SafeFileTextSink again(path_);
  std::size_t from = 0;
  for (const NoteEdit& e : NoteEdits(text, notes)) {
    again.Write(text.substr(from, e.At - from));
    again.Write(e.Text);
    from = e.At + e.Removed;
  }
  again.Write(text.substr(from));
  if (!again.Ok() || std::fflush(again.file_) != 0) {
    failed_ = true;
    return;
  }
  Unmap();
  std::fclose(file_);
  unlink(temporary_.c_str());
  file_ = std::exchange(again.file_, nullptr);
  temporary_ = std::exchange(again.temporary_, std::string());
  size_ = again.size_;
}

void SafeFileTextSink::Write(std::string_view text) {
  if (!Ok() || text.empty()) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
  size_ += text.size();
}

bool SafeFileTextSink::Commit() {
  Unmap();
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
  Unmap();
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace corvelle::analysis
