/*
 * Tests how the host application services find support and printer files, read profile values, ask
 * about warnings, pick a palette, create the hatch pattern manager, read drawings and find
 * TrueType faces. Each fixture points the profile file and the standard locations into its own
 * temporary folder and hands the host a RecordingServices. Each lookup's probed paths can then be
 * compared with an expected order. set() writes a "Section/Key" profile value, dir() makes a
 * folder and returns its path, and locate() empties the record first so `tried` holds only that
 * lookup's probes.
 */
#include <gtest/gtest.h>

#include <QStandardPaths>

#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "TempFiles.h"
#include "fw/NotifierCapture.h"
#include "fw/Profile.h"
#include "kit/base/OdRxClassRegistry.h"
#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbSymbolTable.h"
#include "res/ResourceIds.h"
#include "viewer/services/AcadProfile.h"
#include "viewer/services/HostAppServices.h"
#include "viewer/services/SystemServices.h"

namespace {

// Records every file the lookups test, in order.
class RecordingServices : public CSystemServices {
public:
  // Records the probed name and then delegates, so the real access check still decides whether the
  // file exists.
  bool canAccessFile(const OdString& fileName, std::uint32_t access) override {
    tried.push_back(fileName.toUtf8());
    return CSystemServices::canAccessFile(fileName, access);
  }
  std::vector<std::string> tried;
};

// Settings and the user's data folder point into a temporary folder for each test.
class HostServicesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Qt's test mode moves the standard locations, including the user's data folder, away from the
    // real ones.
    QStandardPaths::setTestModeEnabled(true);
    // The profile must be redirected before any set() call, so that every value the test writes
    // lands in the temporary folder.
    CProfile::SetFileForTesting(QString::fromStdString(t.path("profile.ini").string()));
    host.setSystemServices(&services);
  }
  void TearDown() override { CProfile::SetFileForTesting(QString()); }

  void set(const char* key, const std::string& value) {
    const QString path = QString::fromUtf8(key);
    // Splits at the first slash: "AutoCAD/ACAD" becomes section "AutoCAD" and key "ACAD".
    const auto slash = path.indexOf(QLatin1Char('/'));
    CProfile::WriteString(path.left(slash), path.mid(slash + 1), QString::fromStdString(value));
  }
  std::string dir(const std::string& name) {
    std::filesystem::create_directories(t.path(name));
    return t.path(name).string();
  }
  // The lookup is made without a database.
  std::string locate(const char* name, OdDbFindFileHint hint) {
    services.tried.clear();
    return host.locateFile(OdString(name), nullptr, hint).toUtf8();
  }

  TempFolder t;
  RecordingServices services;
  CHostAppServices host;
};

}  // namespace

// Search order for font hints: FontDir (skipped when empty), each ACAD entry in turn, then
// AcadLocation's Fonts and Support folders. A bare name "txt" is searched as "txt.shx".
TEST_F(HostServicesTest, FontFoldersAreSearchedInOrder) {
  const std::string a = dir("A"), b = dir("B"), acad = dir("Acad");
  set("PrgOption/FontDir", "");
  set("AutoCAD/ACAD", a + ";" + b);
  set("AutoCAD/AcadLocation", acad);

  // Nothing anywhere: every candidate is tried once, in order, and the empty FontDir is skipped
  // rather than probed at the root.
  EXPECT_EQ(locate("txt", kCompiledShapeFile), "");
  const std::vector<std::string> order = {a + "/txt.shx", b + "/txt.shx", acad + "/Fonts/txt.shx",
                                          acad + "/Support/txt.shx"};
  EXPECT_EQ(services.tried, order);

  // With only Acad/Fonts holding the file it is found there; once B holds it too, B wins because
  // the ACAD list comes before AcadLocation.
  t.write("Acad/Fonts/txt.shx", "shx");
  EXPECT_EQ(locate("txt", kCompiledShapeFile), acad + "/Fonts/txt.shx");
  t.write("B/txt.shx", "shx");
  EXPECT_EQ(locate("txt", kCompiledShapeFile), b + "/txt.shx");
  const std::string fonts = dir("MyFonts");
  set("PrgOption/FontDir", fonts + "/");
  t.write("MyFonts/txt.shx", "shx");
  // FontDir was set with a trailing slash, yet the result has a single slash, and the font-file
  // hint searches the same folders.
  EXPECT_EQ(locate("txt", kFontFile), fonts + "/txt.shx");  // "FontDir" comes first

  // Known font extensions keep the name; anything else gets ".shx".
  t.write("B/romans.SHX", "shx");
  // The extension is matched whatever its case, so "romans.SHX" is not turned into
  // "romans.SHX.shx".
  EXPECT_EQ(locate("romans.SHX", kCompiledShapeFile), b + "/romans.SHX");
  t.write("B/acad.pat", "pat");
  EXPECT_EQ(locate("acad.pat", kPatternFile), b + "/acad.pat");
  t.write("B/gulim.ttc", "ttc");
  EXPECT_EQ(locate("gulim.ttc", kTrueTypeFontFile), b + "/gulim.ttc");
  // Under kDefault a font name is not searched at all, so nothing is probed.
  EXPECT_EQ(locate("romans.SHX", kDefault), "");  // not a font hint
  EXPECT_TRUE(services.tried.empty());
}

// A name holding a '/' or '\' is refused before any folder is probed, whatever the hint or
// extension. A plain name in the same folder is still found.
TEST_F(HostServicesTest, NamesWithSeparatorsAreRefused) {
  const std::string a = dir("A");
  set("AutoCAD/ACAD", a);
  t.write("A/sub/evil.shx", "shx");
  t.write("A/plain.shx", "shx");
  EXPECT_EQ(locate("sub/evil.shx", kCompiledShapeFile), "");
  EXPECT_EQ(locate("..\\plain.shx", kCompiledShapeFile), "");
  EXPECT_EQ(locate("../A/plain.ctb", kDefault), "");
  EXPECT_TRUE(services.tried.empty());
  EXPECT_EQ(locate("plain", kCompiledShapeFile), a + "/plain.shx");
}

// Style tables (.ctb, .stb), printer configurations (.pc3) and paper descriptions (.pmp) are
// looked up only in their own profile folder, whatever the hint. A .ctb lying in a font folder is
// not found.
TEST_F(HostServicesTest, PrinterFilesOnlyInTheirProfileFolder) {
  const std::string styles = dir("Styles"), config = dir("Config"), desc = dir("Desc"), fonts = dir("F");
  set("AutoCAD/PrinterStyleSheetDir", styles);
  set("AutoCAD/PrinterConfigDir", config);
  set("AutoCAD/PrinterDescDir", desc);
  set("AutoCAD/ACAD", fonts);
  t.write("Styles/mono.ctb", "ctb");
  t.write("Styles/named.stb", "stb");
  t.write("Config/plotter.pc3", "pc3");
  t.write("Desc/paper.pmp", "pmp");
  t.write("F/lost.ctb", "ctb");

  struct Case {
    const char* name;
    OdDbFindFileHint hint;
    std::string found;
  };
  const Case cases[] = {
      {"mono.ctb", kDefault, styles + "/mono.ctb"},
      {"mono.ctb", kFontFile, styles + "/mono.ctb"},  // whatever the hint
      {"named.STB", kXRefDrawing, ""},                // names keep their case
      {"named.stb", kXRefDrawing, styles + "/named.stb"},
      {"plotter.pc3", kDefault, config + "/plotter.pc3"},
      {"paper.pmp", kCompiledShapeFile, desc + "/paper.pmp"},
      {"lost.ctb", kFontFile, ""},  // never in the font folders
      {"drawing.xyz", kDefault, ""},
  };
  // The name labels the failing case.
  for (const auto& c : cases) EXPECT_EQ(locate(c.name, c.hint), c.found) << c.name;
}

// With no profile values the host falls back to "Plot Styles" and "Fonts" under the user's data
// folder, and SetPlotStylePaths points DDPLOTSTYLEPATHS there.
TEST_F(HostServicesTest, DefaultsUnderTheDataFolderAndNoAutoCad) {
  const std::string data = GetTessaryDataFolder().toUtf8();
  // Checks that the data folder is the program's own before the test creates files in it and later
  // removes it.
  ASSERT_NE(data.find("VelmoraIT/Tessary"), std::string::npos);
  std::filesystem::create_directories(data + "/Plot Styles");
  std::filesystem::create_directories(data + "/Fonts");
  std::ofstream(data + "/Plot Styles/mono.ctb") << "ctb";
  std::ofstream(data + "/Fonts/hztxt.shx") << "shx";
  EXPECT_EQ(locate("mono.ctb", kDefault), data + "/Plot Styles/mono.ctb");
  EXPECT_EQ(locate("hztxt", kCompiledShapeFile), data + "/Fonts/hztxt.shx");
  ::setenv("DDPLOTSTYLEPATHS", "stale", 1);
  // Replaces the stale value with the default folder.
  host.SetPlotStylePaths();
  ASSERT_NE(std::getenv("DDPLOTSTYLEPATHS"), nullptr);
  EXPECT_EQ(std::string(std::getenv("DDPLOTSTYLEPATHS")), data + "/Plot Styles");

  // Values present but empty: no AutoCAD. Printer files are not found, fonts only in "FontDir",
  // and the plot style variable is removed.
  for (const char* key : {"AutoCAD/PrinterStyleSheetDir", "AutoCAD/PrinterConfigDir", "AutoCAD/PrinterDescDir",
                          "AutoCAD/ACAD", "AutoCAD/AcadLocation"})
    set(key, "");
  // With every AutoCAD value present but empty, only FontDir is probed, exactly once.
  const std::string fonts = dir("Only");
  set("PrgOption/FontDir", fonts);
  EXPECT_EQ(locate("mono.ctb", kDefault), "");
  EXPECT_EQ(locate("hztxt", kCompiledShapeFile), "");
  EXPECT_EQ(services.tried, std::vector<std::string>{fonts + "/hztxt.shx"});
  host.SetPlotStylePaths();
  EXPECT_EQ(std::getenv("DDPLOTSTYLEPATHS"), nullptr);
  // The data folder is outside the temporary folder, so it is removed here to keep its files from
  // reaching other tests.
  std::filesystem::remove_all(data);
}

// The ACAD list splits on ';' only. Empty entries are dropped and the spaces around " B " are
// trimmed, while the comma in "A,1" stays part of the folder name.
TEST_F(HostServicesTest, SupportListSkipsEmptyEntriesAndCommasSurvive) {
  const std::string a = dir("A,1"), b = dir("B");
  set("AutoCAD/ACAD", ";" + a + ";; " + b + " ;");
  set("AutoCAD/AcadLocation", "");
  EXPECT_EQ(locate("x", kCompiledShapeFile), "");
  EXPECT_EQ(services.tried, (std::vector<std::string>{a + "/x.shx", b + "/x.shx"}));
  set("AutoCAD/FontMappingFile", "/etc/tessary,acad.fmp");
  // A value holding a comma comes back whole.
  EXPECT_EQ(host.fontMappingFile().toUtf8(), "/etc/tessary,acad.fmp");
}

// A profile file written by hand, not through set(), is read unchanged, including a value with ",
// old" in it.
TEST_F(HostServicesTest, HandWrittenProfileValues) {
  const std::string a = dir("A"), b = dir("B");
  t.write("profile.ini", "[AutoCAD]\nACAD=" + a + ";" + b + "\nPrinterStyleSheetDir=" + a + ", old\n");
  EXPECT_EQ(GetAcadSupportPath().toUtf8(), a + ";" + b);
  EXPECT_EQ(GetAcadProfileValue("PrinterStyleSheetDir").toUtf8(), a + ", old");
}

// When a yes/no question is installed, a warning asks it with "\n\nDo you want to proceed ?"
// appended, and an answer of no throws UserBreak.
TEST_F(HostServicesTest, WarningAnsweredNoIsAUserBreak) {
  std::vector<std::string> asked;
  bool answer = false;
  host.setYesNoQuestion([&](const OdString& text) {
    asked.push_back(text.toUtf8());
    return answer;
  });
  EXPECT_THROW(host.warning(OdString("Drawing has errors")), UserBreak);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], "Drawing has errors\n\nDo you want to proceed ?");
  // Written as try/catch so that a missing throw fails with a message; the question text is
  // checked afterwards.
  try {
    host.warningByCode(eDxfPartiallyRead);
    FAIL() << "No must cancel";
  } catch (const UserBreak&) {
  }
  EXPECT_EQ(asked.back(), "DXF partially read\n\nDo you want to proceed ?");
  answer = true;
  // An empty warning asks a fixed question instead, and an answer of yes returns normally.
  EXPECT_NO_THROW(host.warning(OdString()));
  EXPECT_EQ(asked.back(), "A warning - Do you wish to proceed");
}

TEST_F(HostServicesTest, WarningThroughTheFrameworkMessageBox) {
  // Without a yes/no question the warning goes to the framework message box, which the capture
  // answers with IDNO.
  CNotifierCapture capture(static_cast<int>(IDNO));
  EXPECT_THROW(host.warning(OdString("Bad object")), UserBreak);
  ASSERT_EQ(capture.Messages().size(), 1u);
  EXPECT_EQ(capture.LastText(), QString("Bad object\n\nDo you want to proceed ?"));
  // The low four bits of the box type hold the button set.
  EXPECT_EQ(capture.Messages()[0].type & 0x0Fu, static_cast<unsigned>(MB_YESNO));
  capture.SetAnswer(static_cast<int>(IDYES));
  EXPECT_NO_THROW(host.warning(OdString("Bad object")));
  // Off the user-interface thread no box is shown and the kit goes on.
  std::thread worker([&] { EXPECT_NO_THROW(host.warning(OdString("from a worker"))); });
  worker.join();
  EXPECT_EQ(capture.Messages().size(), 2u);
}

// The dark palette is the default, and index 7 is white in it. A white or navy background selects
// the light palette, and mid gray (127, 127, 127) keeps the dark one.
TEST_F(HostServicesTest, PaletteFollowsTheBackground) {
  EXPECT_EQ(host.GetDevicePalette(), odcmAcadDarkPalette());
  EXPECT_EQ(host.GetDevicePalette()[7], ODRGB(255, 255, 255));
  host.setDrawingBackground(ODRGB(255, 255, 255));
  EXPECT_EQ(host.GetDevicePalette(), odcmAcadLightPalette());
  host.setDrawingBackground(ODRGB(0, 0, 128));
  EXPECT_EQ(host.GetDevicePalette(), odcmAcadLightPalette());
  host.setDrawingBackground(ODRGB(127, 127, 127));
  EXPECT_EQ(host.GetDevicePalette(), odcmAcadDarkPalette());
}

namespace {

// A registered class whose objects are not hatch pattern managers, so the host must reject them.
class NotAManager : public OdRxObject {};

// Lets the test see which services the host hands the manager it creates.
class CountingManager : public OdHatchPatternManager {
public:
  void setApplicationService(OdDbHostAppServices* s) override { services = s; }
  OdResult retrievePattern(OdHatchPatternType, const OdString&, OdHatchPattern&) override { return eOk; }
  OdDbHostAppServices* services = nullptr;
};

}  // namespace

// With the class unregistered the host throws eNotInitializedYet, and with the wrong kind of
// object it throws NotThatKindOfClass. Otherwise it creates the manager once, caches it and gives
// it the host.
TEST_F(HostServicesTest, HatchPatternManagerIsMadeOnceFromTheRegistry) {
  odrxUnregisterClass(kOdHatchPatternManagerClass);
  try {
    host.hatchPatternManager();
    FAIL() << "not registered";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
  odrxRegisterClass(kOdHatchPatternManagerClass, [] { return OdRxObjectPtr(new NotAManager, kOdRxObjAttach); });
  EXPECT_THROW(host.hatchPatternManager(), OdError_NotThatKindOfClass);
  int made = 0;
  odrxRegisterClass(kOdHatchPatternManagerClass, [&made] {
    ++made;
    return OdRxObjectPtr(new CountingManager, kOdRxObjAttach);
  });
  OdHatchPatternManager* first = host.hatchPatternManager();
  EXPECT_EQ(host.hatchPatternManager(), first);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(static_cast<CountingManager*>(first)->services, &host);
  // The factory holds `made` by reference, so it must not outlive this test.
  odrxUnregisterClass(kOdHatchPatternManagerClass);
}

namespace {

// Captures what the kit's reader is handed.
class CapturingHost : public CHostAppServices {
public:
  // Records what readDrawingFile hands the kit, including the stream's first six bytes, and
  // returns no database.
  OdDbDatabasePtr readFile(OdStreamBuf* stream, bool conversion, bool partial, const OdString& password) override {
    streamName = stream->fileName().toUtf8();
    shareMode = stream->getShareMode();
    std::uint8_t b[6];
    stream->getBytes(b, 6);
    head.assign(b, b + 6);
    this->conversion = conversion;
    this->partial = partial;
    this->password = password.toUtf8();
    return OdDbDatabasePtr();
  }
  std::string streamName, head, password;
  int shareMode = 0;
  bool conversion = false, partial = true;
};

}  // namespace

// The drawing is opened through the system services and passed on with its full path, share mode
// and flags. A missing file throws OdError_FileException with eCantOpenFile.
TEST_F(HostServicesTest, ReadDrawingFileHandsAReadStreamToTheKit) {
  t.write("a.dwg", "AC1015 rest");
  CapturingHost capture;
  capture.setSystemServices(&services);
  capture.readDrawingFile(t.name("a.dwg"), true, false, Oda_ShareDenyNo, OdString());
  EXPECT_EQ(capture.streamName, t.path("a.dwg").string());
  // The first six bytes show that the stream starts at the beginning of the file.
  EXPECT_EQ(capture.head, "AC1015");
  EXPECT_EQ(capture.shareMode, Oda_ShareDenyNo);
  EXPECT_TRUE(capture.conversion);
  EXPECT_FALSE(capture.partial);
  try {
    capture.readDrawingFile(t.name("missing.dwg"));
    FAIL() << "missing drawing";
  } catch (const OdError_FileException& e) {
    EXPECT_EQ(e.code(), eCantOpenFile);
  }
}

// A drawing is read by what it holds: binary DXF saved as ".dxfb", a DXF or DWG under another name.
TEST_F(HostServicesTest, ReadDrawingFileGoesByTheContentsNotTheName) {
  struct Case {
    const char* fixture;
    const char* savedAs;
  };
  // Sample DXF files from the kit, read from a folder fixed when the test is built.
  const std::filesystem::path kitData = std::filesystem::path(TESSARY_KIT_DXF_DATA);
  for (const Case& c : {Case{"entities_r2010_binary.dxf", "plan.dxfb"}, Case{"entities_r2010_binary.dxf", "plan"},
                        Case{"entities_r2018.dxf", "plan.dwg"}, Case{"entities_r2018.dxf", "plan.txt"}}) {
    std::ifstream in(kitData / c.fixture, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << c.fixture;
    t.write(c.savedAs, bytes);
    // The format is taken from the bytes: binary DXF under ".dxfb" or no extension, text DXF under
    // ".dwg" or ".txt".
    OdDbDatabasePtr db = host.readDrawingFile(t.name(c.savedAs));
    ASSERT_TRUE(db) << c.savedAs;
    EXPECT_FALSE(db->getModelSpaceId().safeOpenAs<OdDbBlockTableRecord>()->entities.empty()) << c.savedAs;
  }
}

// Depends on the named face, with a bold file, being installed where fontconfig can find it.
TEST_F(HostServicesTest, TrueTypeFaceThroughFontconfig) {
  OdTtfDescriptor bold;
  bold.face = OdString("NanumGothic");
  bold.bold = true;
  OdString file;
  ASSERT_TRUE(host.trueTypeFileForFace(bold, file));
  EXPECT_EQ(std::filesystem::path(file.toUtf8()).filename(), "NanumGothicBold.ttf");
  OdTtfDescriptor unknown;
  unknown.face = OdString("Tessary Missing Face");
  OdString none;
  EXPECT_FALSE(host.trueTypeFileForFace(unknown, none));
}
