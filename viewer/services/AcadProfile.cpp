#include "viewer/services/AcadProfile.h"

#include <QSettings>

#include "fw/Profile.h"
#include <QStandardPaths>
#include <QStringList>

#include <cstring>

namespace {


OdString fromQt(const QString& s) { return OdString(std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()))); }

// A setting of the program's profile file, as text. Read directly rather than through the
// profile's string reader so that a hand-written value with commas (an INI list) is joined back.
bool readSetting(const char* key, QString& out) {
  QSettings settings(CProfile::FilePath(), QSettings::IniFormat);
  const QVariant v = settings.value(QString::fromUtf8(key));
  if (!v.isValid()) return false;
  out = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
  return true;
}

OdString defaultValue(const char* valueName) {
  const OdString data = GetTessaryDataFolder();
  if (!std::strcmp(valueName, "PrinterStyleSheetDir")) return JoinPath(data, OdString("Plot Styles"));
  if (!std::strcmp(valueName, "PrinterConfigDir")) return JoinPath(data, OdString("Plotters"));
  if (!std::strcmp(valueName, "PrinterDescDir")) return JoinPath(data, OdString("Plotters/PMP Files"));
  if (!std::strcmp(valueName, "AcadLocation")) return data;
  return OdString();
}

}  // namespace

OdString GetTessaryDataFolder() {
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  return fromQt(base + QStringLiteral("/VelmoraIT/Tessary"));
}

OdString GetAcadProfileValue(const char* valueName) {
  QString value;
  if (!readSetting((std::string("AutoCAD/") + valueName).c_str(), value)) return defaultValue(valueName);
  return fromQt(value);
}

OdString GetAcadSupportPath() { return GetAcadProfileValue("ACAD"); }

OdString GetAcadLocation() { return GetAcadProfileValue("AcadLocation"); }

OdString GetProgramFontDir() {
  QString value;
  if (!readSetting("PrgOption/FontDir", value)) return OdString();
  return fromQt(value);
}

OdString JoinPath(const OdString& folder, const OdString& name) {
  if (folder.isEmpty()) return name;
  OdString path = folder;
  if (path[path.size() - 1] != u'/') path += u'/';
  return path + name;
}

OdString FindInProfileFolder(const char* valueName, const OdString& fileName, OdDbSystemServices* services) {
  const OdString folder = GetAcadProfileValue(valueName);
  if (folder.isEmpty() || !services) return OdString();
  const OdString path = JoinPath(folder, fileName);
  return services->canAccessFile(path, Oda_GENERIC_READ) ? path : OdString();
}
