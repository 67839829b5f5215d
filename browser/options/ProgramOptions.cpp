/*
 * Reads the program's settings through CProfile, one free function per value. Each function passes
 * its own default, so a missing key reads as that caller expects. The file-type switches sit in
 * one static table, which FrameFileTypeSwitch and SheetFileTypeSwitch search before they read a
 * key.
 */
#include "browser/options/ProgramOptions.h"

#include <cstring>

#include "fw/Profile.h"

namespace ProgramOptions {

namespace {

int ReadInt(const char* section, const char* key, int def) {
  return CProfile::GetInt(QString::fromLatin1(section), QString::fromLatin1(key), def);
}

QString ReadString(const char* section, const char* key, const QString& def) {
  return CProfile::GetString(QString::fromLatin1(section), QString::fromLatin1(key), def);
}

}  // namespace

// Index 3 gives "Data3".
QString FastGoValueName(int index) { return QStringLiteral("Data%1").arg(index); }

QString MyComputerName() { return QString::fromUtf8("내컴퓨터"); }

int FileListViewType() { return ReadInt(kSection, kViewType, 4); }

QString FileListCurDir() {
  const QString dir = ReadString(kSection, kCurDir, QString());
  // An unset or empty CURDIR falls back to the computer's root name.
  return dir.isEmpty() ? MyComputerName() : dir;
}

int PreviewPaneShowsDrawings() { return ReadInt(kSection, kPreview, 1); }
unsigned ImageViewBackground() { return static_cast<unsigned>(ReadInt(kSection, kBkColor, 0)); }
int ImageViewFit() { return ReadInt(kSection, kImageAdjust, 1); }
QString FontLookupFolder() { return ReadString(kSection, kFontDir, QString()); }
int FrameThumbnailWidth() { return ReadInt(kSection, kImageSizeX, 184); }
int FrameThumbnailHeight() { return ReadInt(kSection, kImageSizeY, 84); }
int PrintViaBitmapDevice() { return ReadInt(kOptionsSection, kPrintViaBitmap, 1); }

const std::vector<FileTypeSwitch>& FileTypeSwitches() {
  // The table is built once, on the first call, and the returned reference stays valid for the
  // rest of the program's run.
  static const std::vector<FileTypeSwitch> switches = {
      {"ALL", 0, 0},  {"DIR", 1, 0}, {"DWG", 1, 1}, {"DWF", 1, 1},  {"DXF", 0, 0},  {"JPG", 1, 1},
      {"GIF", 1, 1},  {"BMP", 1, 1}, {"TIF", 1, 1}, {"TIFF", 1, 1}, {"ICO", -1, 1}, {"JPEG", 1, 1},
      {"MNG", 1, 1},  {"PCX", 1, 1}, {"PNG", 1, 1}, {"TGA", 1, 1},  {"DIB", 1, 1},  {"WMF", 1, 1},
      {"EMF", 1, 1},  {"PSD", 1, 1}, {"3DS", 1, 1}, {"AVI", 0, 1},  {"ASF", 1, 1},  {"MPG", 0, 1},
      {"MPEG", 1, 1}, {"MOV", 1, 1}, {"WMV", 1, 1}, {"MP3", 1, 1},  {"WAV", 1, 1},  {"JNG", 1, -1},
  };
  return switches;
}

const FileTypeSwitch* FindFileTypeSwitch(const char* key) {
  for (const FileTypeSwitch& s : FileTypeSwitches())
    if (std::strcmp(s.key, key) == 0) return &s;
  return nullptr;
}

int FrameFileTypeSwitch(const char* key) {
  const FileTypeSwitch* s = FindFileTypeSwitch(key);
  // A -1 default marks a key the frame skips, so ICO reads 0 here without touching the settings.
  if (!s || s->frameDefault < 0) return 0;
  return ReadInt(kSection, key, s->frameDefault);
}

int SheetFileTypeSwitch(const char* key) {
  const FileTypeSwitch* s = FindFileTypeSwitch(key);
  if (!s || s->sheetDefault < 0) return 0;
  // The sheet shows what the list is using: a missing key reads as the frame reads it, so OK
  // without changes changes nothing.
  return ReadInt(kSection, key, s->frameDefault >= 0 ? s->frameDefault : s->sheetDefault);
}

int SheetPreview() { return ReadInt(kSection, kPreview, 1); }
unsigned SheetBackground() { return static_cast<unsigned>(ReadInt(kSection, kBkColor, 0)); }
QString SheetFontDir() { return ReadString(kSection, kFontDir, QString()); }

}  // namespace ProgramOptions
