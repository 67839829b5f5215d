/*
 * Implements the kit's system services on POSIX calls. A read-only request opens the
 * snapshot-reading stream and any other access the buffered write stream. File tests and times
 * come from access, stat and statx, message texts from the kit's catalogue, and warnings go to an
 * optional handler. The code page id is fixed at construction.
 */
#include "viewer/services/SystemServices.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/base/OdCodePage.h"
#include "viewer/services/MappedFileStream.h"
#include "viewer/services/Win32FileStream.h"

namespace {

constexpr int kUtf8CodePage = 65001;

bool statFile(const OdString& fileName, struct stat& st) {
  if (fileName.isEmpty()) return false;
  // Names go to the system as UTF-8; an empty name fails without a call.
  return ::stat(fileName.toUtf8().c_str(), &st) == 0;
}

}  // namespace

CSystemServices::CSystemServices() : CSystemServices(kUtf8CodePage) {}

CSystemServices::CSystemServices(int ansiCodePage) : m_nCodePageId(odCodePageIdFromAnsi(ansiCodePage)) {}

int CSystemServices::legacyCodePageId() const { return odCodePageIdFromAnsi(odLegacyCodePage()); }

OdStreamBufPtr CSystemServices::openFileStream(const OdString& fileName, std::uint32_t access, int shareMode,
                                               std::uint32_t creationDisposition) {
  if (fileName.isEmpty()) throw OdError(eNoFileName);
  OdSmartPtr<CFileStreamBase> stream;
  // Only exactly Oda_GENERIC_READ picks the mapped stream; read plus write goes to the write
  // stream.
  if (access == Oda_GENERIC_READ)
    stream = CMappedFileStream::createObject();
  else
    stream = CWin32FileStream::createObject();
  stream->open(fileName, shareMode, access, creationDisposition);
  return OdStreamBufPtr::cast(stream);
}

bool CSystemServices::canAccessFile(const OdString& fileName, std::uint32_t access) {
  if (fileName.isEmpty()) return false;
  const std::string path = fileName.toUtf8();
  int mode = F_OK;
  if (access & Oda_GENERIC_READ) mode |= R_OK;
  if (access & Oda_GENERIC_WRITE) mode |= W_OK;
  // access checks permissions for the real user; stat then refuses folders.
  if (::access(path.c_str(), mode) != 0) return false;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  // The administrator passes every access test; a file nobody may write is still read-only.
  if ((access & Oda_GENERIC_WRITE) && !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH))) return false;
  return true;
}

std::int64_t CSystemServices::fileCreationTime(const OdString& fileName) {
  if (fileName.isEmpty()) return -1;
  struct statx stx {};
  // Both times are asked for; the birth time is used only when stx_mask reports it.
  if (::statx(AT_FDCWD, fileName.toUtf8().c_str(), 0, STATX_BTIME | STATX_CTIME, &stx) != 0) return -1;
  if (stx.stx_mask & STATX_BTIME) return stx.stx_btime.tv_sec;
  return stx.stx_ctime.tv_sec;
}

std::int64_t CSystemServices::fileModificationTime(const OdString& fileName) {
  struct stat st {};
  if (!statFile(fileName, st)) return -1;
  return static_cast<std::int64_t>(st.st_mtime);
}

std::int64_t CSystemServices::fileSizeOf(const OdString& fileName) {
  struct stat st {};
  if (!statFile(fileName, st) || S_ISDIR(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

OdString CSystemServices::messageText(unsigned code, va_list* args) {
  const char* text = odMessageTextRaw(code);
  // A code with no catalogue text gives the unknown-message text with the code shown as a signed
  // int.
  if (!text) return OdString::format("Unknown message (code: %d)", static_cast<int>(code));
  if (!args) return OdString(text);
  return OdString::formatV(text, *args);
}

void CSystemServices::warning(const OdString& text) {
  if (m_warningHandler) m_warningHandler(text);
}
