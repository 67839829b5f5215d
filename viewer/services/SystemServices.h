#pragma once

#include <functional>

#include "kit/base/OdDbSystemServices.h"

// The program's system services for the drawing kit: file streams, file tests, message texts and
// the code page. One of the bases of the application object.
class CSystemServices : public OdDbSystemServices {
public:
  // The system's code page here is UTF-8, for which the kit has no id (0).
  CSystemServices();
  // With the system's ANSI code page given (949 -> id 40, ...).
  explicit CSystemServices(int ansiCodePage);

  // Read-only access opens a mapped stream, any other access a write stream. An empty name raises
  // OdError(eNoFileName); open failures come as the streams raise them.
  OdStreamBufPtr openFileStream(const OdString& fileName, std::uint32_t access, int shareMode,
                                std::uint32_t creationDisposition) override;
  // True only for an existing file (not a folder) with the permissions of the access bits; a file
  // without any write permission bit answers false for writing, whoever asks.
  bool canAccessFile(const OdString& fileName, std::uint32_t access) override;
  // Seconds since 1970 (UTC); -1 when the file cannot be examined. There is no creation time on
  // every file system: the birth time when the system knows it, else the status change time.
  std::int64_t fileCreationTime(const OdString& fileName) override;
  std::int64_t fileModificationTime(const OdString& fileName) override;
  // The size of a file; -1 for a folder or a missing file.
  std::int64_t fileSizeOf(const OdString& fileName) override;
  // "Unknown message (code: %d)" from code 490 on; else the catalogue text, formatted with args
  // when they are given.
  OdString messageText(unsigned code, va_list* args = nullptr) override;
  int codePageId() override { return m_nCodePageId; }
  // The id of the legacy code page setting, used for drawings that name no code page.
  int legacyCodePageId() const;

  // The kit's warnings through the system services go to the handler (the application's warning
  // confirmation); without one they are ignored.
  void warning(const OdString& text) override;
  void setWarningHandler(std::function<void(const OdString&)> handler) { m_warningHandler = std::move(handler); }

private:
  int m_nCodePageId = 0;
  std::function<void(const OdString&)> m_warningHandler;
};
