#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct BenchRun {
  int exitCode = -1;
  std::string out;
};

BenchRun runBench(const QStringList& args, int timeoutMs = 60000) {
  QProcess p;
  p.setProcessChannelMode(QProcess::SeparateChannels);
  p.start(QStringLiteral(TESSARY_BENCH_PROGRAM), args);
  BenchRun r;
  if (!p.waitForFinished(timeoutMs)) {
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
    const long rss = jsonNumber(r.out, "peak_rss_kb");
    EXPECT_GT(rss, 0) << r.out;
    EXPECT_LT(rss, 256 * 1024) << "the file's bytes are never all read";
  }
}

}  // namespace
