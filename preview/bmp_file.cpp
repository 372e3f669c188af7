/*
 * Writes a 24-bit BMP file. The 14-byte file header and the 40-byte info header are built in one
 * zeroed buffer, and BmpPixelBytes gives the pixel length from imageSize, or from the row count
 * times the stride. Headers and pixels go to a mkstemp file in the target's folder, which is then
 * renamed over the target. A failed write, close or rename unlinks that file and returns
 * kBmpNotWritten.
 */
#include "preview/bmp_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace corvelle::preview {

namespace {

// Little-endian: the lowest byte comes first.
void Put16(std::uint8_t* at, std::uint32_t v) {
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) at[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// Loops because write may store fewer bytes than asked; it retries on EINTR and fails on any other
// error or on a write of zero bytes.
bool WriteAll(int fd, const std::uint8_t* data, std::int64_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<std::size_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

// "a/b.bmp" gives "a", "/b.bmp" gives "/", and "b.bmp" gives ".".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::int64_t BmpPixelBytes(const BmpInfoHeader& info) {
  if (info.imageSize != 0) return info.imageSize;
  // A negative height still has |height| rows: width 3, height -2 gives a stride of (72+31)/32*4 =
  // 12, so 24 bytes.
  const std::int64_t rows = info.height < 0 ? -static_cast<std::int64_t>(info.height) : info.height;
  return rows * BmpStride(info.width);
}

int WriteBmpFile(const BmpInfoHeader& info, const std::uint8_t* pixels, const std::string& path) {
  if (path.empty() || pixels == nullptr) return kBmpNotWritten;
  const std::int64_t pixelBytes = BmpPixelBytes(info);

  std::uint8_t head[kBmpPixelOffset] = {};
  head[0] = 'B';
  head[1] = 'M';
  // The file size counts the 54 header bytes as well as the pixels.
  Put32(head + 2, static_cast<std::uint32_t>(pixelBytes + kBmpPixelOffset));
  Put32(head + 10, kBmpPixelOffset);
  std::uint8_t* infoBytes = head + kBmpFileHeaderBytes;
  Put32(infoBytes + 0, kBmpInfoHeaderBytes);
  Put32(infoBytes + 4, static_cast<std::uint32_t>(info.width));
  Put32(infoBytes + 8, static_cast<std::uint32_t>(info.height));
  // One plane; compression at offset 16 stays 0.
  Put16(infoBytes + 12, 1);
  Put16(infoBytes + 14, kBmpBitsPerPixel);
  Put32(infoBytes + 20, info.imageSize);

  // A private name beside the target: a link planted under the target's name
  // in a shared folder is replaced, never followed.
  std::string temp = FolderOf(path) + "/.faskel-XXXXXX";
  // mkstemp rewrites the XXXXXX in place, so it needs a writable, null-terminated copy.
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return kBmpNotWritten;
  // mkstemp makes the file private; a picture is an ordinary file. (Reading
  // the umask would mean changing it, which races with the caller's threads.)
  ::fchmod(fd, 0644);
  const bool ok = WriteAll(fd, head, kBmpFileHeaderBytes) &&
                  WriteAll(fd, infoBytes, kBmpInfoHeaderBytes) && WriteAll(fd, pixels, pixelBytes);
  const bool closed = ::close(fd) == 0;
  if (!ok || !closed || ::rename(name.data(), path.c_str()) != 0) {
    ::unlink(name.data());
    return kBmpNotWritten;
  }
  return kBmpWritten;
}

}  // namespace corvelle::preview
