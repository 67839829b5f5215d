/*
 * Reads a regular file through a RegularFile handle that rejects any other kind of file and caps
 * reads at the size seen on open. Replaces a file's contents by writing a fresh sibling, syncing
 * it and renaming it over the path. Errors travel as errno values, which ErrnoText turns into
 * text. ReadRegularFile and ReplaceFileContents report them through an optional string.
 */
#include "util/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace util {

namespace {

std::string ErrnoText(int err) {
  if (err == RegularFile::kNotRegular) return "not a regular file";
  char buffer[256];
  // The GNU strerror_r may return a static text instead of filling the buffer.
  const char* text = strerror_r(err, buffer, sizeof buffer);
  // A null result falls back to the bare error number.
  return text ? std::string(text) : std::string("error ") + std::to_string(err);
}

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

// "a/b" gives "a", "/x" gives "/", and a name with no slash gives ".".
std::string FolderOfPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAllBytes(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    // An interrupted write is retried. A write of 0 bytes is reported as ENOSPC, so callers still
    // find a meaningful errno.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A fresh name beside the target, created exclusively: never an existing file or link.
int CreateSibling(const std::string& path, std::string& made) {
  // The process id separates processes and the atomic counter separates calls within one process.
  // O_EXCL turns any collision into EEXIST and a retry, up to 100 times.
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%ld-%u.tmp", static_cast<long>(::getpid()), counter.fetch_add(1));
    made = path + suffix;
    const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    // Any error other than EEXIST ends the attempts at once.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

RegularFile::~RegularFile() { Close(); }

RegularFile::RegularFile(RegularFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(other.m_error), m_size(other.m_size), m_read(other.m_read) {}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
  if (this != &other) {
    Close();
    m_fd = std::exchange(other.m_fd, -1);
    m_error = other.m_error;
    m_size = other.m_size;
    m_read = other.m_read;
  }
  return *this;
}

bool RegularFile::Open(const std::string& path, FollowLinks links) {
  Close();
  m_error = 0;
  // O_NONBLOCK keeps the open of a FIFO or device from waiting before fstat can reject it.
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  if (links == FollowLinks::No) flags |= O_NOFOLLOW;
  int fd;
  do {
    fd = ::open(path.c_str(), flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    m_error = errno;
    return false;
  }
  struct stat st {};
  const bool statted = ::fstat(fd, &st) == 0;
  if (!statted || !S_ISREG(st.st_mode)) {
    m_error = statted ? kNotRegular : errno;
    ::close(fd);
    return false;
  }
  // Reads of a regular file never wait anyway; the flag goes so that callers see a plain file.
  const int current = ::fcntl(fd, F_GETFL);
  if (current >= 0) ::fcntl(fd, F_SETFL, current & ~O_NONBLOCK);
  m_fd = fd;
  // The size is fixed at open, and Read never goes past it even if the file grows.
  m_size = static_cast<std::uint64_t>(st.st_size);
  m_read = 0;
  return true;
}

std::string RegularFile::ErrorText() const { return ErrnoText(m_error); }

std::int64_t RegularFile::Read(void* buffer, std::size_t count) {
  if (m_fd < 0) return -1;
  const std::uint64_t left = m_size > m_read ? m_size - m_read : 0;
  if (count > left) count = static_cast<std::size_t>(left);
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(m_fd, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      m_error = errno;
      return -1;
    }
    // Reaching end of file before the expected size, for example in a file that shrank, ends the
    // read short.
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  m_read += done;
  return static_cast<std::int64_t>(done);
}

// The caller now owns the descriptor; the size and read count stay as they were.
int RegularFile::Release() { return std::exchange(m_fd, -1); }

void RegularFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_size = 0;
  m_read = 0;
}

bool ReadRegularFile(const std::string& path, std::string& out, std::uint64_t maxBytes, FollowLinks links,
                     std::string* error) {
  out.clear();
  RegularFile file;
  if (!file.Open(path, links)) {
    SetError(error, file.ErrorText());
    return false;
  }
  // Checked against the size seen at open, before any memory is reserved.
  if (file.Size() > maxBytes) {
    SetError(error, "file too large");
    return false;
  }
  out.resize(static_cast<std::size_t>(file.Size()));
  const std::int64_t n = file.Read(out.data(), out.size());
  if (n < 0) {
    SetError(error, file.ErrorText());
    out.clear();
    return false;
  }
  // Shrinks the text to the bytes actually read.
  out.resize(static_cast<std::size_t>(n));
  return true;
}

bool ReplaceFileContents(const std::string& path, const void* data, std::size_t size, std::string* error) {
  std::string temp;
  const int fd = CreateSibling(path, temp);
  if (fd < 0) {
    SetError(error, ErrnoText(errno));
    return false;
  }
  // Used for failures before close: it closes the descriptor and removes the temporary file.
  auto fail = [&](int err) {
    ::close(fd);
    ::unlink(temp.c_str());
    SetError(error, ErrnoText(err));
    return false;
  };
  struct stat old {};
  // Using lstat keeps a link's own mode out, so permission bits are copied only from an existing
  // regular file.
  if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
  if (!WriteAllBytes(fd, static_cast<const char*>(data), size)) return fail(errno);
  if (::fsync(fd) != 0) return fail(errno);
  // A failed close also stops the replacement before the rename.
  if (::close(fd) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    SetError(error, ErrnoText(err));
    return false;
  }
  // rename() replaces the name itself: a link there is swapped out, its target left as it was.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temp.c_str());
    SetError(error, ErrnoText(err));
    return false;
  }
  // The new name is kept across a crash once the folder's entry is on disk too.
  const int dir = ::open(FolderOfPath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace util
