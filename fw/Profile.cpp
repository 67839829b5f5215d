/*
 * Reads and writes named values in INI form through QSettings, addressed as section/key paths.
 * Every call opens a new QSettings from the process-wide config: the test file when one is set,
 * otherwise the user-scope file for the configured company and product names. Reads return the
 * caller's default when a value is missing or unreadable. Writes sync at once and report
 * QSettings' status.
 */
#include "fw/Profile.h"

#include <QSettings>
#include <memory>

namespace {

struct ProfileConfig {
  QString company = QStringLiteral("VelmoraIT");
  QString product = QStringLiteral("Tessary");
  QString testFile;
};

ProfileConfig& Config() {
  static ProfileConfig config;
  return config;
}

std::unique_ptr<QSettings> Open() {
  const ProfileConfig& c = Config();
  // A non-empty test path serves every call until it is cleared.
  if (!c.testFile.isEmpty()) return std::make_unique<QSettings>(c.testFile, QSettings::IniFormat);
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, c.company, c.product);
}

QString Path(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

}  // namespace

void CProfile::SetRegistryKey(const QString& company, const QString& product) {
  Config().company = company;
  // The company is always replaced; an empty product keeps the current one.
  if (!product.isEmpty()) Config().product = product;
}

void CProfile::SetFileForTesting(const QString& iniPath) { Config().testFile = iniPath; }

QString CProfile::FilePath() { return Open()->fileName(); }

int CProfile::GetInt(const QString& section, const QString& key, int nDefault) {
  const QVariant value = Open()->value(Path(section, key));
  if (!value.isValid()) return nDefault;
  bool ok = false;
  // Stored as text in the INI file; hexadecimal and unsigned 32-bit values (colours) read too.
  const QString text = value.toString().trimmed();
  // Decimal is tried first, then a 0x prefix as hex: "0xFF00FF" reads 16711935, and "4294967295"
  // passes through quint32 to -1. Anything outside the signed-to-unsigned 32-bit span gives the
  // default.
  qlonglong number = text.toLongLong(&ok, 10);
  if (!ok && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) number = text.mid(2).toLongLong(&ok, 16);
  if (!ok || number < -2147483648LL || number > 4294967295LL) return nDefault;
  return static_cast<int>(static_cast<quint32>(number));
}

QString CProfile::GetString(const QString& section, const QString& key, const QString& strDefault) {
  const QVariant value = Open()->value(Path(section, key));
  // A value that exists but cannot become text also gives the default.
  if (!value.isValid() || !value.canConvert<QString>()) return strDefault;
  return value.toString();
}

bool CProfile::WriteInt(const QString& section, const QString& key, int value) {
  auto settings = Open();
  settings->setValue(Path(section, key), value);
  // Synced at once, so a failed write shows in the returned status.
  settings->sync();
  return settings->status() == QSettings::NoError;
}

bool CProfile::WriteString(const QString& section, const QString& key, const QString& value) {
  auto settings = Open();
  settings->setValue(Path(section, key), value);
  settings->sync();
  return settings->status() == QSettings::NoError;
}

bool CProfile::Has(const QString& section, const QString& key) { return Open()->contains(Path(section, key)); }
