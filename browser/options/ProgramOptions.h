#pragma once

#include <QString>
#include <vector>

// The program's settings: section and key names, and each reader's own default. There is no
// settings object: every part reads a value when it needs it, so one key may have different
// defaults in different readers.
namespace ProgramOptions {

inline constexpr char kSection[] = "PrgOption";
inline constexpr char kOptionsSection[] = "options";
inline constexpr char kFastGoSection[] = "FastGoList";

inline constexpr char kViewType[] = "VIEWTYPE";
inline constexpr char kCurDir[] = "CURDIR";
inline constexpr char kPreview[] = "PREVIEW";
inline constexpr char kBkColor[] = "BkColor";
inline constexpr char kFontDir[] = "FontDir";
inline constexpr char kImageAdjust[] = "ImageAdjust";
inline constexpr char kImageSizeX[] = "ImageSizeX";
inline constexpr char kImageSizeY[] = "ImageSizeY";
inline constexpr char kZoomExtend[] = "ZoomExtend";
inline constexpr char kPrintViaBitmap[] = "Print/Preview via bitmap device";

// The quick-go folders: "Data0" .. "Data19" of their section, an empty value ending the list.
inline constexpr int kFastGoMaxEntries = 20;
QString FastGoValueName(int index);

// The folder the tree takes for an empty CURDIR.
QString MyComputerName();

// Readers, each with its own default.
int FileListViewType();          // file list view, on construction: 4
QString FileListCurDir();        // file list view: "" read as "내컴퓨터"
int PreviewPaneShowsDrawings();  // preview pane, on every selection: 1
unsigned ImageViewBackground();  // image view, when first shown: 0
int ImageViewFit();              // image view, when first shown: 1
QString FontLookupFolder();      // the host services' font lookup: ""
int FrameThumbnailWidth();       // main frame: 184
int FrameThumbnailHeight();      // main frame: 84
int PrintViaBitmapDevice();      // drawing view, on print or preview: 1

// A file-type switch of the section: its key, the main frame's default and the options sheet's
// default (-1 where that part neither reads nor writes the key).
struct FileTypeSwitch {
  const char* key;
  int frameDefault;
  int sheetDefault;
};
// In the options sheet's order of reading and writing; JNG (read by the frame only) last.
const std::vector<FileTypeSwitch>& FileTypeSwitches();
const FileTypeSwitch* FindFileTypeSwitch(const char* key);
// The main frame's reading of one switch (its default); 0 for keys the frame does not read.
int FrameFileTypeSwitch(const char* key);
// The options sheet's reading of one switch; a missing key takes the frame's default where the
// frame reads it (the sheet's own otherwise); 0 for keys the sheet does not read.
int SheetFileTypeSwitch(const char* key);
int SheetPreview();          // options sheet: 1
unsigned SheetBackground();  // options sheet: 0
QString SheetFontDir();      // options sheet: ""

}  // namespace ProgramOptions
