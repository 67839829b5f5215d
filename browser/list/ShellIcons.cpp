/*
 * Caches the icons of list items: the folder icon is found once, and file icons once per
 * lower-cased extension. Each extension therefore asks the icon theme or the MIME database a
 * single time.
 */
#include "browser/list/ShellIcons.h"

#include <QFileIconProvider>
#include <QMimeDatabase>

QIcon CShellIconCache::FolderIcon() {
  if (m_folder.isNull()) {
    m_folder = QIcon::fromTheme(QStringLiteral("folder"));
    // The theme's icon comes first; Qt's platform folder icon is the fallback.
    if (m_folder.isNull()) m_folder = QFileIconProvider().icon(QFileIconProvider::Folder);
  }
  return m_folder;
}

QIcon CShellIconCache::IconFor(const QString& name, bool isFolder) {
  if (isFolder) return FolderIcon();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // The key keeps the dot and is lower-cased, so "Photo.JPG" and "a.jpg" share ".jpg". A name
  // without a dot gets the empty key and the generic icon.
  const QString ext = dot < 0 ? QString() : name.mid(dot).toLower();
  auto it = m_byExtension.constFind(ext);
  if (it != m_byExtension.constEnd()) return it.value();
  static const QMimeDatabase db;
  QIcon icon;
  if (!ext.isEmpty()) {
    // A made-up name with that extension lets the database match by extension alone.
    const QMimeType mime = db.mimeTypeForFile(QStringLiteral("x") + ext, QMimeDatabase::MatchExtension);
    if (mime.isValid() && !mime.isDefault()) {
      icon = QIcon::fromTheme(mime.iconName());
      if (icon.isNull()) icon = QIcon::fromTheme(mime.genericIconName());
    }
  }
  if (icon.isNull()) icon = QFileIconProvider().icon(QFileIconProvider::File);
  // The fallback icon is cached too, so a lookup that failed is not repeated.
  m_byExtension.insert(ext, icon);
  return icon;
}
