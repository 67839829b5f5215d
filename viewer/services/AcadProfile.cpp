/*
 * Answers profile lookups from the program's INI-format settings file, and falls back to fixed
 * folders under the user's data location when a key is absent. readSetting asks QSettings whether
 * a key exists, then prefers the line's raw text from rawIniValue so that hand-written separators
 * survive. The public getters build "Section/Key" paths on top of readSetting. FindInProfileFolder
 * joins a looked-up folder with a file name and keeps the result only when the system services
 * report it readable.
 */
#include "viewer/services/AcadProfile.h"

#include <QFile>
#include <QSettings>

#include <QStandardPaths>
#include <QStringList>
#include "fw/Profile.h"

#include <cstring>

namespace {

// Copies the UTF-16 code units directly with no encoding conversion; the length is the QString's
// count of code units.
OdString fromQt(const QString& s) {
  return OdString(std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())));
}

// The value as it stands in the file, for values written by hand: QSettings would take a ";" for
// the start of a comment and split at ",". Quoted or escaped values are left to QSettings.
bool rawIniValue(const QString& file, const QString& section, const QString& key, QString& out) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
  // readLine stops at this many bytes, so a longer line is read as several pieces, and each piece
  // is tested as its own line.
  constexpr qint64 kMaxLine = 64 * 1024;
  bool inSection = false;
  while (!f.atEnd()) {
    const QString line = QString::fromUtf8(f.readLine(kMaxLine)).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      // Any section header ends the previous section; reading is turned on only by an exact
      // "[section]" match after trimming.
      inSection = line == QLatin1Char('[') + section + QLatin1Char(']');
      continue;
    }
    if (!inSection) continue;
    const auto eq = line.indexOf(QLatin1Char('='));
    // eq <= 0 skips lines with no '=' and lines that start with one (an empty key); the first
    // matching key wins.
    if (eq <= 0 || line.left(eq).trimmed() != key) continue;
    const QString value = line.mid(eq + 1).trimmed();
    // Returning false hands quoted or escaped values back to readSetting, which then uses the text
    // QSettings made of them.
    if (value.startsWith(QLatin1Char('"')) || value.contains(QLatin1Char('\\'))) return false;
    out = value;
    return true;
  }
  return false;
}

// A setting of the program's profile file ("Section/Key"), as text.
bool readSetting(const char* key, QString& out) {
  const QString file = CProfile::FilePath();
  const QString path = QString::fromUtf8(key);
  const auto slash = path.indexOf(QLatin1Char('/'));
  QSettings settings(file, QSettings::IniFormat);
  // QSettings alone decides whether the key is present; the raw read only replaces its text, so a
  // key QSettings cannot see counts as absent.
  const QVariant v = settings.value(path);
  if (!v.isValid()) return false;
  if (rawIniValue(file, path.left(slash), path.mid(slash + 1), out)) return true;
  // A value QSettings split at commas is joined back with commas, so "a,b", read as two items,
  // becomes "a,b" again.
  out = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QLatin1Char(',')) : v.toString();
  return true;
}

OdString defaultValue(const char* valueName) {
  const OdString data = GetTessaryDataFolder();
  if (!std::strcmp(valueName, "PrinterStyleSheetDir")) return JoinPath(data, OdString("Plot Styles"));
  if (!std::strcmp(valueName, "PrinterConfigDir")) return JoinPath(data, OdString("Plotters"));
  if (!std::strcmp(valueName, "PrinterDescDir")) return JoinPath(data, OdString("Plotters/PMP Files"));
  // Only these four names have defaults; any other absent name yields an empty string.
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
  // A missing key gives the default, but a key that is present with empty text returns empty and
  // not the default.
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
  // The folder is non-empty here, so its last character exists; a '/' is added only when missing,
  // so both "a/" and "a" joined with "b" give "a/b".
  if (path[path.size() - 1] != u'/') path += u'/';
  return path + name;
}

OdString FindInProfileFolder(const char* valueName, const OdString& fileName, OdDbSystemServices* services) {
  const OdString folder = GetAcadProfileValue(valueName);
  if (folder.isEmpty() || !services) return OdString();
  const OdString path = JoinPath(folder, fileName);
  // An unset folder or null services give empty before any file check.
  return services->canAccessFile(path, Oda_GENERIC_READ) ? path : OdString();
}
