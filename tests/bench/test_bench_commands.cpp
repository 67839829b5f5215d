/*
 * Runs the bench program as a separate process and checks what its commands do. The checks cover
 * drawings that refer to files beside them, refusing an oversized file before reading it, and
 * plotting with a plot style table. runBench collects the exit code and standard output, and
 * jsonNumber pulls a number out of the JSON the commands print. The last test also sets up the
 * drawing kit in this process, to write a plot style table and to paint a page through the drawing
 * view's print path. That page must match the bench's plot pixel for pixel.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

#include "fw/PrintInfo.h"
#include "fw/Profile.h"
#include "fw/WinApp.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/gs/GsModule.h"
#include "kit/plot/PlotSettingsValidatorModule.h"
#include "kit/ps/OdPsPlotStyleServices.h"
#include "plotstyle/OdPsPlotStyleImpl.h"
#include "plotstyle/OdPsPlotStyleTableImpl.h"
#include "plotstyle/PsModule.h"
#include "viewer/drawing/ADwgViewerView.h"
#include "viewer/print/PrinterPaper.h"
#include "viewer/services/SystemServices.h"

namespace {

struct BenchRun {
  // Stays -1 when the process did not finish in time.
  int exitCode = -1;
  std::string out;
};

BenchRun runBench(const QStringList& args, int timeoutMs = 60000) {
  QProcess p;
  // Standard error is kept apart and never read, so only standard output lands in out.
  p.setProcessChannelMode(QProcess::SeparateChannels);
  p.start(QStringLiteral(TESSARY_BENCH_PROGRAM), args);
  BenchRun r;
  if (!p.waitForFinished(timeoutMs)) {
    // On a timeout the process is killed and waited for, and the default result is returned.
    p.kill();
    p.waitForFinished();
    return r;
  }
  r.exitCode = p.exitCode();
  r.out = p.readAllStandardOutput().toStdString();
  return r;
}

// The number after "key": in a command's JSON line; -1 when absent.
long jsonNumber(const std::string& line, const std::string& key) {
  // key.size() + 3 skips the two quotes and the colon. atol stops at the first non-digit and only
  // the first match counts; a null value reads as 0, not -1.
  const auto at = line.find("\"" + key + "\":");
  return at == std::string::npos ? -1 : std::atol(line.c_str() + at + key.size() + 3);
}

// A drawing whose only entity is an IMAGE of "pic.png" (no folder) over (0,0)-(10,10).
const char* const kImageDrawing =
    "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nIMAGE\n5\n40\n8\n0\n100\nAcDbRasterImage\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n0\n22\n1\n32\n0\n"
    "13\n10\n23\n10\n340\n41\n70\n1\n"
    "0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n330\n0\n"
    "0\nIMAGEDEF\n5\n41\n330\nC\n100\nAcDbRasterImageDef\n1\npic.png\n10\n10\n20\n10\n11\n1\n21\n1\n280\n1\n"
    "0\nENDSEC\n0\nEOF\n";

TEST(BenchCommands, DrawingCommandsFindTheFilesBesideTheDrawing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Commands are given full paths, so the picture can only be found through the drawing's own
  // folder.
  const std::filesystem::path folder = dir.path().toStdString();
  std::ofstream(folder / "drawing.dxf", std::ios::binary) << kImageDrawing;
  QImage pic(10, 10, QImage::Format_RGB32);
  pic.fill(QColor(0, 0, 255));
  ASSERT_TRUE(pic.save(QString::fromStdString((folder / "pic.png").string())));
  const QString drawing = QString::fromStdString((folder / "drawing.dxf").string());
  const QString png = QString::fromStdString((folder / "out.png").string());
  // Started from elsewhere, so that only the drawing's own folder can give the picture.
  const std::vector<QStringList> commands = {
      {"render", drawing, "--size", "100x100", "--out", png},
      {"plot", drawing, "--out", png, "--dpi", "30"},
  };
  for (const QStringList& args : commands) {
    SCOPED_TRACE(args.join(' ').toStdString());
    // The previous command's output is removed so it cannot satisfy this command's check.
    std::filesystem::remove(folder / "out.png");
    const BenchRun r = runBench(args);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    QImage out(png);
    ASSERT_FALSE(out.isNull());
    int blue = 0;
    for (int y = 0; y < out.height(); ++y)
      for (int x = 0; x < out.width(); ++x) blue += (out.pixel(x, y) & 0xFFFFFF) == 0x0000FF ? 1 : 0;
    EXPECT_GT(blue, 50) << "the picture beside the drawing is drawn";
  }
}

TEST(BenchCommands, ADrawingTooBigIsRefusedBeforeItIsRead) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::filesystem::path file = std::filesystem::path(dir.path().toStdString()) / "huge.dxf";
  // Holes only: a byte past what any reader takes, costing no disk.
  std::ofstream(file, std::ios::binary).put('0');
  // The file is 2^30 + 1 bytes, one past a gibibyte, but only its first byte is written.
  std::filesystem::resize_file(file, (std::uintmax_t(1) << 30) + 1);
  const QString path = QString::fromStdString(file.string());
  const QString png = QString::fromStdString((file.parent_path() / "out.png").string());
  const std::vector<QStringList> commands = {
      {"open", path},
      {"render", path, "--size", "64x64", "--out", png},
      {"plot", path, "--out", png},
      {"zoom", path},
      {"pan", path},
      {"vectorize", path},
  };
  for (const QStringList& args : commands) {
    SCOPED_TRACE(args.join(' ').toStdString());
    const BenchRun r = runBench(args);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("\"ok\":false"), std::string::npos) << r.out;
    // 256 * 1024 KB is 256 MiB, a quarter of the file's size, so a reader that loaded it all would
    // exceed it.
    const long rss = jsonNumber(r.out, "peak_rss_kb");
    EXPECT_GT(rss, 0) << r.out;
    EXPECT_LT(rss, 256 * 1024) << "the file's bytes are never all read";
  }
}

// Model space holds a red square over (0,0)-(100,100) and a blue one over (150,150)-(200,200); its
// layout plots the extents fitted and centred on A4 (flags 52: plot styles applied, standard
// scale, centred) with the plot style table "red2green.ctb".
const char* const kStyledDrawing =
    "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$HANDSEED\n5\n100\n0\nENDSEC\n"
    "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nBLOCK_RECORD\n5\n1\n330\n0\n100\nAcDbSymbolTable\n70\n1\n"
    "0\nBLOCK_RECORD\n5\n1F\n330\n1\n100\nAcDbSymbolTableRecord\n100\nAcDbBlockTableRecord\n"
    "2\n*Model_Space\n340\n22\n0\nENDTAB\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nSOLID\n5\n40\n330\n1F\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbTrace\n"
    "10\n0\n20\n0\n30\n0\n11\n100\n21\n0\n31\n0\n12\n0\n22\n100\n32\n0\n13\n100\n23\n100\n33\n0\n"
    "0\nSOLID\n5\n41\n330\n1F\n100\nAcDbEntity\n8\n0\n62\n5\n100\nAcDbTrace\n"
    "10\n150\n20\n150\n30\n0\n11\n200\n21\n150\n31\n0\n12\n150\n22\n200\n32\n0\n13\n200\n23\n200\n33\n0\n"
    "0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n"
    "0\nDICTIONARY\n5\nC\n330\n0\n100\nAcDbDictionary\n3\nACAD_LAYOUT\n350\n1A\n"
    "0\nDICTIONARY\n5\n1A\n330\nC\n100\nAcDbDictionary\n3\nModel\n350\n22\n"
    "0\nLAYOUT\n5\n22\n330\n1A\n100\nAcDbPlotSettings\n2\nNone\n4\nISO_A4_(210.00_x_297.00_MM)\n"
    "7\nred2green.ctb\n44\n210\n45\n297\n142\n1\n143\n1\n70\n52\n72\n1\n73\n0\n74\n1\n75\n0\n147\n1\n"
    "100\nAcDbLayout\n1\nModel\n70\n1\n330\n1F\n0\nENDSEC\n0\nEOF\n";

// A colour-dependent table whose style for colour 1 plots in green; the other styles keep the
// object's colour.
void writeRedToGreenTable(OdDbSystemServices& system, const QString& file) {
  // Builds one style for each ACI colour 1 to 255, named Color_N. Only colour 1 gets an RGB colour
  // method with 0x00C000, the green the test counts; every other style keeps the default record.
  auto table = OdPsPlotStyleTableImpl::createObject();
  table->setAciTableAvailable(true);
  for (int aci = 1; aci <= 255; ++aci) {
    auto style = OdPsPlotStyleImpl::createObject();
    style->setName(OdString("Color_" + std::to_string(aci)));
    PlotStyleRecord record;
    if (aci == 1) {
      record.color = kPsColorMethodRgb | 0x00C000u;
      record.color_policy = kPsColorPolicyOwnColor;
    }
    style->setData(record);
    table->addStyle(style);
  }
  // CREATE_ALWAYS replaces any file already there.
  OdStreamBufPtr out = system.openFileStream(OdString::fromUtf8(file.toStdString()), Oda_GENERIC_WRITE, Oda_ShareDenyNo,
                                             Oda_CREATE_ALWAYS);
  // The assertion returns only from this helper; the caller goes on.
  ASSERT_TRUE(out);
  odpsLoadPlotStyleServices()->saveTableToStream(out.get(), OdPsPlotStyleTablePtr(table));
}

int countColour(const QImage& page, QRgb colour) {
  int n = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) n += (page.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu) ? 1 : 0;
  return n;
}

// The page the drawing view's print command paints for the same file, on the program's printer
// set up as the print command sets it (the layout's paper, the printer's own margins).
QImage printedByTheViewer(const QString& drawing, int dpi) {
  // The printer comes from the application object, as the print command's does. PDF output gives
  // paper and page rectangles without a physical printer.
  CWinApp app("bench-test");
  QPrinter& printer = *app.GetPrinter();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setResolution(dpi);
  CADwgViewerView view;
  view.resize(200, 200);
  // Returns a null image when the drawing cannot be opened; the caller's size assertion then
  // fails.
  if (view.OpenDrawing(drawing) == 0) return QImage();
  // The paper is taken from the active layout only when both the block record and its layout open.
  if (auto block = view.m_pDb->getActiveLayoutBTRId().openAs<OdDbBlockTableRecord>())
    if (auto layout = block->getLayoutId().openAs<OdDbLayout>()) SetPrinterPaperFromLayout(printer, *layout);
  // The image covers the whole paper in device pixels, and the painter is moved to the page
  // rectangle's corner so drawing starts inside the printer margins.
  QImage page(printer.paperRect(QPrinter::DevicePixel).size().toSize(), QImage::Format_RGB32);
  page.fill(Qt::white);
  QPainter painter(&page);
  painter.translate(printer.pageRect(QPrinter::DevicePixel).topLeft());
  CPrintInfo info;
  info.m_pPD = &printer;
  view.OnPrint(&painter, &info);
  return page;
}

// --plot-styles DIR loads the table the layout names from DIR: the red square plots green, the
// blue one stays, and the page is the one the drawing view prints with that table in its folder.
TEST(BenchCommands, PlotAppliesTheLayoutsPlotStyleTableAsTheViewerPrintsIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString styles = dir.filePath("Plot Styles");
  ASSERT_TRUE(QDir().mkpath(styles));
  gsRegisterModules();
  odRegisterPlotSettingsValidatorModule();
  // Plot style services are registered statically so both the table writer and the viewer's print
  // can load tables.
  odrxRegisterStaticModule(u"PlotStyleServices", &CreatePlotStyleServicesModule);
  // Static, so the services object lives for the rest of the program once odInitialize is given
  // it.
  static CSystemServices system;
  odInitialize(&system);
  writeRedToGreenTable(system, styles + QStringLiteral("/red2green.ctb"));
  const QString drawing = dir.filePath("styled.dxf");
  std::ofstream(drawing.toStdString(), std::ios::binary) << kStyledDrawing;

  const QString plain = dir.filePath("plain.png"), styled = dir.filePath("styled.png");
  const BenchRun without = runBench({"plot", drawing, "--out", plain, "--dpi", "30"});
  ASSERT_EQ(without.exitCode, 0) << without.out;
  // Without --plot-styles the JSON reports plot_styles as null.
  EXPECT_NE(without.out.find("\"plot_styles\":null"), std::string::npos) << without.out;
  const BenchRun with = runBench({"plot", drawing, "--out", styled, "--dpi", "30", "--plot-styles", styles});
  ASSERT_EQ(with.exitCode, 0) << with.out;
  EXPECT_NE(with.out.find("red2green.ctb"), std::string::npos) << with.out;

  const QImage before(plain), after(styled);
  ASSERT_FALSE(before.isNull());
  // The styled plot must have the same page size as the plain one, so pixel counts can be
  // compared.
  ASSERT_EQ(after.size(), before.size());
  const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 0xC0, 0), blue = qRgb(0, 0, 255);
  const int redSquare = countColour(before, red);
  // Over 1000 red pixels ensures the square really plotted before its colour change is checked.
  EXPECT_GT(redSquare, 1000);
  EXPECT_EQ(countColour(before, green), 0);
  EXPECT_EQ(countColour(after, red), 0);
  // Every red pixel becomes green and no other pixel turns green.
  EXPECT_EQ(countColour(after, green), redSquare) << "the red square, in the table's green";
  EXPECT_EQ(countColour(after, blue), countColour(before, blue)) << "colour 5 keeps the object's colour";

  // The profile is pointed at a temporary file whose style sheet folder is the table's folder, and
  // it is reset once the page is painted.
  CProfile::SetFileForTesting(dir.filePath("profile.ini"));
  CProfile::WriteString(QStringLiteral("AutoCAD"), QStringLiteral("PrinterStyleSheetDir"), styles);
  const QImage app = printedByTheViewer(drawing, 30);
  CProfile::SetFileForTesting(QString());
  ASSERT_EQ(app.size(), after.size());
  int differ = 0;
  for (int y = 0; y < app.height(); ++y)
    for (int x = 0; x < app.width(); ++x) differ += app.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
  // Every pixel of the viewer's page must equal the bench's styled plot.
  EXPECT_EQ(differ, 0) << "pixels the bench and the viewer print differently";
}

}  // namespace
