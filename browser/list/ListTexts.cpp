/*
 * Turns file facts into the list's texts. It gives a size in B, KB, MB or GB, the viewer kind from
 * an extension, a type name for the details column, and a path joined from a folder and a name.
 */
#include "browser/list/ListTexts.h"

#include <QFileInfo>
#include <QMimeDatabase>

// Examples: 1023 gives "1023   B", 1536 gives "1.50 KB", and 5368709120 gives "5.00 GB". Each unit
// starts at 1024 of the one below.
QString FormatSizeText(std::uint64_t length) {
  constexpr std::uint64_t kKiB = 1024, kMiB = kKiB * 1024, kGiB = kMiB * 1024;
  if (length < kKiB) return QString::number(length) + QStringLiteral("   B");
  const double value = static_cast<double>(length);
  if (length < kMiB) return QString::number(value / kKiB, 'f', 2) + QStringLiteral(" KB");
  if (length < kGiB) return QString::number(value / kMiB, 'f', 2) + QStringLiteral(" MB");
  return QString::number(value / kGiB, 'f', 2) + QStringLiteral(" GB");
}

std::optional<FileKind> FileKindOfName(const QString& name) {
  // The extension is compared upper-cased. DIB, WMF and EMF count as images besides whatever
  // GetImageTypeFromExt recognises.
  const QString ext = GetFileExt(name).toUpper();
  if (ext == QLatin1String("DWG")) return FILE_KIND_DWG;
  if (ext == QLatin1String("DXF")) return FILE_KIND_DXF;
  if (ext == QLatin1String("3DS")) return FILE_KIND_3DS;
  if (GetImageTypeFromExt(ext) != IMAGE_TYPE_UNKNOWN || ext == QLatin1String("DIB") || ext == QLatin1String("WMF") ||
      ext == QLatin1String("EMF"))
    return FILE_KIND_IMAGE;
  return std::nullopt;
}

QString GetFileTypeName(const QString& path) {
  const QFileInfo info(path);
  // A folder gets no suffix, so a folder named "plan.dwg" is not called a drawing and falls
  // through to "파일 폴더".
  const QString suffix = info.isDir() ? QString() : info.suffix().toUpper();
  // The MIME database has no names for drawings and calls .3ds a game ROM.
  if (suffix == QLatin1String("DWG")) return QStringLiteral("DWG 도면");
  if (suffix == QLatin1String("DXF")) return QStringLiteral("DXF 도면");
  if (suffix == QLatin1String("DWF")) return QStringLiteral("DWF 도면");
  if (suffix == QLatin1String("3DS")) return QStringLiteral("3DS 모델");
  if (info.isDir()) return QStringLiteral("파일 폴더");
  // Only existing files are looked up, by extension alone. A default type or an empty description
  // falls through to the generic name.
  if (info.exists()) {
    static const QMimeDatabase db;
    const QMimeType mime = db.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    if (mime.isValid() && !mime.isDefault() && !mime.comment().isEmpty()) return mime.comment();
  }
  // Example: "a.xyz" gives "XYZ File", and a name without an extension gives "File".
  return suffix.isEmpty() ? QStringLiteral("File") : suffix + QStringLiteral(" File");
}

QString JoinFolderPath(const QString& folder, const QString& name) {
  // A file name never holds "/": an absolute name is the computer's file system itself.
  if (name.startsWith(QLatin1Char('/'))) return name;
  // Examples: ("/home", "a.dwg") gives "/home/a.dwg", and ("/", "a") gives "/a", with no doubled
  // slash.
  if (folder.endsWith(QLatin1Char('/'))) return folder + name;
  return folder + QLatin1Char('/') + name;
}
