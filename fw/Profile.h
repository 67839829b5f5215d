#pragma once

#include <QString>

// The program's profile: named values in sections, kept with QSettings in INI form under the
// company and product names (~/.config/VelmoraIT/Tessary.conf). Missing or unreadable values give
// the reader's default.
class CProfile {
public:
  static void SetRegistryKey(const QString& company, const QString& product);
  // Tests keep their settings in a file of their own; empty returns to the user's file.
  static void SetFileForTesting(const QString& iniPath);
  static QString FilePath();

  static int GetInt(const QString& section, const QString& key, int nDefault);
  static QString GetString(const QString& section, const QString& key, const QString& strDefault = QString());
  static bool WriteInt(const QString& section, const QString& key, int value);
  static bool WriteString(const QString& section, const QString& key, const QString& value);
  static bool Has(const QString& section, const QString& key);
};
