#pragma once
// A file read by mapping it instead of copying it into new memory.
//
// Writing fresh memory is the slowest part of reading a big program in a new
// process: every page is found, cleared and filled before the first byte is
// looked at. A mapping shares the pages the system already holds for the
// file. The mapping is private: bytes the caller changes (after
// MakeWritable) are copied page by page for this process alone, and the file
// is never written.
//
// A file that shrinks while it is mapped (another program rewrites it) reads
// as NUL bytes from where it ends instead of ending the process (see
// mapped_range_guard.h), and Cut() says so afterwards.
#include <cstddef>
#include <string>
#include <string_view>

namespace corvelle::platform {

enum class MapResult {
  Mapped,
  CannotOpen,  // missing, unreadable, or not a regular file
  NoMemory,    // no address space or memory for the file
};

class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile();
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  // Maps the whole file `path`; a mapping held before is let go. Only a
  // regular file is opened, and the open never waits (a named pipe without
  // a writer is refused at once). Where the file system cannot map the file
  // it is read into memory of its own instead.
  MapResult Open(const char* path);
  void Close();

  const char* Data() const { return data_; }
  char* MutableData() { return data_; }  // only after MakeWritable()
  std::size_t Size() const { return size_; }
  std::string_view View() const { return {data_, size_}; }

  // Allows changes to this process' copy of the bytes. False when the
  // system refuses (the bytes then stay as they are).
  bool MakeWritable();
  // True when the file shrank while mapped: bytes from its new end on read
  // as NUL, and the text is not what the file held.
  bool Cut() const;

 private:
  MapResult ReadCopy(int fd);

  char* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;     // data_ is a mapping (else copy_ holds the bytes)
  bool writable_ = false;   // the mapping may be changed
  int guard_ = -1;          // slot of the mapping's guard
  bool shortCopy_ = false;  // the copy ended before the size the file had
  std::string copy_;        // the bytes where the file could not be mapped
};

}  // namespace corvelle::platform
