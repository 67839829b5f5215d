#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace util {

// Whether opening a name that is a symbolic link reads the file it points to.
enum class FollowLinks { Yes, No };

// A file opened for reading only when it is a regular file. The check is made on the opened
// descriptor (no window between a look at the name and the open), and the open never blocks: a
// FIFO, a device or a socket under a drawing's or a picture's name is refused at once instead of
// holding the reader (and every thread that waits for it) forever.
class RegularFile {
public:
  RegularFile() = default;
  ~RegularFile();
  RegularFile(RegularFile&& other) noexcept;
  RegularFile& operator=(RegularFile&& other) noexcept;
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // False with Error() set: the errno of the open, or kNotRegular.
  bool Open(const std::string& path, FollowLinks links = FollowLinks::Yes);
  bool IsOpen() const { return m_fd >= 0; }
  int Error() const { return m_error; }
  // A text for the last failure.
  std::string ErrorText() const;

  // The size the file had when it was opened: readers take no more than this, so a file that
  // grows while it is read (or a special file that looks like an endless one) cannot run away.
  std::uint64_t Size() const { return m_size; }
  // Reads from the current position up to count bytes, stopping at the size seen at open;
  // the number read, or -1 on a read error.
  std::int64_t Read(void* buffer, std::size_t count);
  // Hands the descriptor over (the caller closes it); -1 when none is open.
  int Release();
  void Close();

  static constexpr int kNotRegular = -1000;

private:
  int m_fd = -1;
  int m_error = 0;
  std::uint64_t m_size = 0;
  std::uint64_t m_read = 0;
};

// Reads a whole regular file of at most maxBytes into out. False with a reason when it cannot be
// opened, is not a regular file, is larger than maxBytes or a read fails.
bool ReadRegularFile(const std::string& path, std::string& out, std::uint64_t maxBytes,
                     FollowLinks links = FollowLinks::Yes, std::string* error = nullptr);

// Writes the bytes to a new file beside path and renames it over the name: a failure at any
// point leaves the old file whole, and a symbolic link at path is replaced by the new file, never
// followed (its target is not touched). A regular file it replaces passes on its permission bits.
bool ReplaceFileContents(const std::string& path, const void* data, std::size_t size, std::string* error = nullptr);

}  // namespace util
