#include <gtest/gtest.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "kit/base/OdMemoryStream.h"
#include "plotstyle/PsTableReader.h"
#include "viewer/services/StandardPlotStyles.h"

namespace {

OdPsPlotStyleTableImplPtr readBack(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return OdPsPlotStyleTableImplPtr();
  const QByteArray bytes = file.readAll();
  auto stream = OdMemoryStream::createFrom(bytes.constData(), std::size_t(bytes.size()));
  return readPlotStyleTable(stream.get());
}

// A new user's plot style folder is made and gets the four standard tables, which read back with
// their usual contents; a folder that already holds a table of the user's gets nothing.
TEST(StandardPlotStyles, ANewUserGetsTheStandardTablesOnce) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString folder = home.filePath(QStringLiteral("share/Plot Styles"));
  EXPECT_EQ(EnsureStandardPlotStyleTables(folder),
            (QStringList{"monochrome.ctb", "grayscale.ctb", "acad.ctb", "acad.stb"}));

  struct Expect {
    const char* file;
    unsigned styles;
    bool aci;
    std::uint32_t color;
    std::int16_t policy;
  };
  for (const Expect& e :
       {Expect{"monochrome.ctb", 255, true, 0xC2000000u, 5}, Expect{"grayscale.ctb", 255, true, 0xC2FFFFFFu, 3},
        Expect{"acad.ctb", 255, true, 0xC2FFFFFFu, 1}, Expect{"acad.stb", 2, false, 0xC2FFFFFFu, 1}}) {
    SCOPED_TRACE(e.file);
    OdPsPlotStyleTableImplPtr table = readBack(QDir(folder).filePath(QString::fromLatin1(e.file)));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->getStyleCount(), e.styles);
    EXPECT_EQ(table->getAciTableAvailable(), e.aci);
    EXPECT_EQ(table->getLineweightCount(), 27u);
    PlotStyleRecord r;
    table->getStyleAt(e.styles - 1)->getData(r);
    EXPECT_EQ(r.color, e.color);
    EXPECT_EQ(r.color_policy, e.policy);
  }
  EXPECT_EQ(readBack(QDir(folder).filePath(QStringLiteral("acad.ctb")))->getStyleAt(6)->getName(), OdString("Color_7"));
  EXPECT_TRUE(readBack(QDir(folder).filePath(QStringLiteral("acad.stb")))->findStyle(OdString("Normal")));

  // Again: the folder holds tables now, and a deleted standard one is not brought back.
  ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("acad.ctb"))));
  EXPECT_TRUE(EnsureStandardPlotStyleTables(folder).isEmpty());
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("acad.ctb"))));
  EXPECT_TRUE(EnsureStandardPlotStyleTables(QString()).isEmpty());
}

}  // namespace
