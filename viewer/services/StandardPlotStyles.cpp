#include "viewer/services/StandardPlotStyles.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>

#include "kit/base/OdError.h"
#include "kit/base/OdMemoryStream.h"
#include "plotstyle/OdPsPlotStyleImpl.h"
#include "plotstyle/OdPsPlotStyleTableImpl.h"
#include "plotstyle/PsLineweights.h"
#include "plotstyle/PsTableWriter.h"
#include "util/RegularFile.h"

namespace {

enum class Kind { kMonochrome, kGrayscale, kColor };

// What the usual tables hold: the object's colour (or black), dithering, automatic pen numbers,
// and the object's linetype, lineweight, fill, ends and joins.
PlotStyleRecord usualRecord(Kind kind) {
  PlotStyleRecord r;
  // Black, or white, which stands for the object's own colour.
  r.color = kind == Kind::kMonochrome ? kPsColorMethodRgb : kPsColorMethodRgb | 0xFFFFFFu;
  r.color_policy = kind == Kind::kMonochrome  ? std::int16_t(kPsColorPolicyDither | kPsColorPolicyOwnColor)
                   : kind == Kind::kGrayscale ? std::int16_t(kPsColorPolicyDither | kPsColorPolicyGrayscale)
                                              : kPsColorPolicyDither;
  r.physical_pen_number = 0;
  r.virtual_pen_number = 0;
  r.linepattern_size = 0.5;
  r.adaptive_linetype = true;
  r.lineweight = 0;
  return r;
}

OdPsPlotStyleTableImplPtr baseTable() {
  OdPsPlotStyleTableImplPtr table = OdPsPlotStyleTableImpl::createObject();
  table->setScaleFactor(1.0);
  table->setApplyFactor(false);
  table->setLineweights(std::vector<double>(kPsStandardLineweights.begin(), kPsStandardLineweights.end()));
  return table;
}

// A colour-dependent table: one style per colour number, Color_1 to Color_255.
OdPsPlotStyleTableImplPtr colorTable(Kind kind) {
  OdPsPlotStyleTableImplPtr table = baseTable();
  table->setAciTableAvailable(true);
  for (int i = 1; i <= 255; ++i) {
    const OdString name(("Color_" + std::to_string(i)).c_str());
    OdPsPlotStylePtr style = table->addNewStyle(name);
    style->setLocalizedName(name);
    style->setData(usualRecord(kind));
  }
  return table;
}

// A named table: "Normal" (the object's own properties) and "Style 1".
OdPsPlotStyleTableImplPtr namedTable() {
  OdPsPlotStyleTableImplPtr table = baseTable();
  const PlotStyleRecord r = usualRecord(Kind::kColor);
  for (const char* name : {"Normal", "Style 1"}) {
    OdPsPlotStylePtr style = table->addNewStyle(OdString(name));
    style->setLocalizedName(OdString(name));
    style->setData(r);
  }
  return table;
}

bool save(const QString& path, const OdPsPlotStyleTable& table) {
  OdSmartPtr<OdMemoryStream> bytes = OdMemoryStream::createNew();
  try {
    writePlotStyleTable(bytes.get(), &table);
  } catch (const OdError&) {
    return false;
  }
  const auto& data = bytes->data();
  return util::ReplaceFileContents(QFile::encodeName(path).toStdString(), data.data(), data.size());
}

}  // namespace

QStringList EnsureStandardPlotStyleTables(const QString& folder) {
  QStringList written;
  if (folder.isEmpty()) return written;
  QDir dir(folder);
  if (dir.exists()) {
    // A folder that already holds tables is the user's own: nothing is added to it.
    if (!dir.entryList({QStringLiteral("*.ctb"), QStringLiteral("*.stb")}, QDir::Files).isEmpty()) return written;
  } else if (!dir.mkpath(QStringLiteral("."))) {
    return written;
  }
  const struct {
    const char* name;
    OdPsPlotStyleTableImplPtr table;
  } tables[] = {{"monochrome.ctb", colorTable(Kind::kMonochrome)},
                {"grayscale.ctb", colorTable(Kind::kGrayscale)},
                {"acad.ctb", colorTable(Kind::kColor)},
                {"acad.stb", namedTable()}};
  for (const auto& t : tables) {
    const QString path = dir.filePath(QString::fromLatin1(t.name));
    if (QFileInfo::exists(path)) continue;
    if (save(path, *t.table)) written << QString::fromLatin1(t.name);
  }
  return written;
}
