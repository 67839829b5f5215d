/*
 * These tests check CSystemServices against files written into a TempFolder. They cover which
 * stream class openFileStream returns and what it throws, access checks, sizes and times, message
 * texts with and without printf-style arguments, code page ids, and warnings. Each test builds its
 * own services object. Only the legacy code page test touches global state, and it restores that
 * state before finishing.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdarg>

#include "TempFiles.h"
#include "kit/base/OdCodePage.h"
#include "viewer/services/MappedFileStream.h"
#include "viewer/services/SystemServices.h"
#include "viewer/services/Win32FileStream.h"

namespace {

// Collects the trailing arguments into a va_list and passes its address to messageText, so the
// formatted path can be tested; for example, formatted(s, 489, "LTSCALE") fills the %s. va_end
// must come after the call because the text is built inside it.
OdString formatted(CSystemServices& s, unsigned code, ...) {
  va_list args;
  va_start(args, code);
  OdString text = s.messageText(code, &args);
  va_end(args);
  return text;
}

}  // namespace

TEST(SystemServices, OpenFileStreamChoosesTheStreamByAccess) {
  TempFolder t;
  t.write("d.dwg", "AC1015");
  CSystemServices services;

  // Read-only access is expected to give a CMappedFileStream, while read plus write below gives a
  // CWin32FileStream.
  OdStreamBufPtr read = services.openFileStream(t.name("d.dwg"), Oda_GENERIC_READ, Oda_ShareDenyNo, Oda_OPEN_EXISTING);
  ASSERT_TRUE(read);
  EXPECT_NE(dynamic_cast<CMappedFileStream*>(read.get()), nullptr);
  EXPECT_EQ(read->numRefs(), 1);  // the caller's reference only: released, the file closes
  EXPECT_EQ(read->getShareMode(), Oda_ShareDenyNo);

  OdStreamBufPtr both = services.openFileStream(t.name("out.ctb"), Oda_GENERIC_READ | Oda_GENERIC_WRITE,
                                                Oda_ShareDenyReadWrite, Oda_CREATE_ALWAYS);
  EXPECT_NE(dynamic_cast<CWin32FileStream*>(both.get()), nullptr);

  // An empty name must raise a plain OdError with eNoFileName. The OdError_FileException clause is
  // listed first so that a file exception, if one came, is caught and failed there rather than by
  // the general clause.
  try {
    services.openFileStream(OdString(), Oda_GENERIC_READ, 0, Oda_OPEN_EXISTING);
    FAIL() << "empty name";
  } catch (const OdError_FileException&) {
    FAIL() << "an empty name is a plain error";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNoFileName);
  }
  // A missing file must raise the file exception, carrying eCantOpenFile and the name exactly as
  // passed.
  try {
    services.openFileStream(t.name("missing.dwg"), Oda_GENERIC_READ, 0, Oda_OPEN_EXISTING);
    FAIL() << "missing file";
  } catch (const OdError_FileException& e) {
    EXPECT_EQ(e.code(), eCantOpenFile);
    EXPECT_EQ(e.fileName(), t.name("missing.dwg"));
  }
}

TEST(SystemServices, CanAccessFile) {
  TempFolder t;
  t.write("rw", "x");
  t.write("ro", "x");
  ::chmod(t.path("ro").c_str(), 0444);
  CSystemServices s;
  struct Case {
    OdString name;
    std::uint32_t access;
    bool ok;
  };
  // Access 0 on an existing file counts as accessible. A folder, a missing name and an empty name
  // are refused for every access asked.
  const Case cases[] = {
      {t.name("rw"), Oda_GENERIC_READ, true},
      {t.name("rw"), Oda_GENERIC_WRITE, true},
      {t.name("rw"), 0, true},
      {t.name("ro"), Oda_GENERIC_READ, true},
      {t.name("ro"), Oda_GENERIC_WRITE, false},  // false even for the administrator
      {t.name("ro"), Oda_GENERIC_READ | Oda_GENERIC_WRITE, false},
      {OdString(t.root().string()), Oda_GENERIC_READ, false},  // a folder
      {OdString(t.root().string()), 0, false},
      {t.name("missing"), 0, false},
      {OdString(), Oda_GENERIC_READ, false},
  };
  // The name and access are streamed into the failure message so a failing row can be told apart.
  for (const auto& c : cases) EXPECT_EQ(s.canAccessFile(c.name, c.access), c.ok) << c.name.toUtf8() << " " << c.access;
}

TEST(SystemServices, TimesAndSizes) {
  TempFolder t;
  t.write("f", std::string(1234, 'z'));
  CSystemServices s;
  // fileSizeOf reports -1 rather than throwing for a missing file, a folder and an empty name.
  EXPECT_EQ(s.fileSizeOf(t.name("f")), 1234);
  EXPECT_EQ(s.fileSizeOf(t.name("missing")), -1);
  EXPECT_EQ(s.fileSizeOf(OdString(t.root().string())), -1);
  EXPECT_EQ(s.fileSizeOf(OdString()), -1);

  // Current time in whole seconds since the epoch; both file times must fall within 120 seconds of
  // it, which allows for clock and filesystem granularity.
  const auto now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  EXPECT_NEAR(static_cast<double>(s.fileModificationTime(t.name("f"))), static_cast<double>(now), 120.0);
  EXPECT_NEAR(static_cast<double>(s.fileCreationTime(t.name("f"))), static_cast<double>(now), 120.0);
  EXPECT_EQ(s.fileModificationTime(t.name("missing")), -1);
  EXPECT_EQ(s.fileCreationTime(t.name("missing")), -1);

  // Sizes beyond 32 bits come through whole.
  const std::uint64_t big = (std::uint64_t(5) << 30);
  { std::ofstream(t.path("sparse"), std::ios::binary); }
  // 5 << 30 is 5368709120 bytes, past 32 bits. resize_file grows the empty file to that length
  // without writing the data.
  std::filesystem::resize_file(t.path("sparse"), big);
  EXPECT_EQ(s.fileSizeOf(t.name("sparse")), static_cast<std::int64_t>(big));
}

TEST(SystemServices, MessageTexts) {
  CSystemServices s;
  EXPECT_EQ(s.messageText(eCantOpenFile).toUtf8(), "Can't open file");
  // An unknown code falls back to a generic text; 0xFFFFFFFF prints as -1, so the code is shown as
  // a signed number.
  EXPECT_EQ(s.messageText(490).toUtf8(), "Unknown message (code: 490)");
  EXPECT_EQ(s.messageText(0xFFFFFFFFu).toUtf8(), "Unknown message (code: -1)");
  EXPECT_EQ(s.messageText(489).toUtf8(), "Cannot set %s to that value.");  // unformatted without arguments
  EXPECT_EQ(formatted(s, 489, "LTSCALE").toUtf8(), "Cannot set LTSCALE to that value.");
  EXPECT_EQ(formatted(s, eEndOfFile).toUtf8(), "Unexpected end of file");
}

TEST(SystemServices, CodePageIds) {
  EXPECT_EQ(CSystemServices().codePageId(), 0);  // UTF-8 has no kit id
  EXPECT_EQ(CSystemServices(949).codePageId(), 40);
  EXPECT_EQ(CSystemServices(1253).codePageId(), 32);
  EXPECT_EQ(CSystemServices(437).codePageId(), 0);
  // The legacy code page is process-wide, so it is saved, changed and restored; the last check
  // then expects the id to follow odCodePageIdFromAnsi of whatever value was current.
  const int saved = odLegacyCodePage();
  odSetLegacyCodePage(1252);
  EXPECT_EQ(CSystemServices().legacyCodePageId(), 30);
  odSetLegacyCodePage(saved);
  EXPECT_EQ(CSystemServices().legacyCodePageId(), odCodePageIdFromAnsi(saved));
}

TEST(SystemServices, WarningsGoToTheHandler) {
  CSystemServices s;
  // With no handler set, a warning is dropped without throwing.
  EXPECT_NO_THROW(s.warning(OdString("ignored without a handler")));
  OdString seen;
  s.setWarningHandler([&](const OdString& text) { seen = text; });
  // Calling through the OdDbSystemServices reference checks that the base interface's warning
  // reaches the installed handler.
  OdDbSystemServices& base = s;
  base.warning(OdString("Invalid DXF value"));
  EXPECT_EQ(seen.toUtf8(), "Invalid DXF value");
}
