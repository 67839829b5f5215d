#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

// Icons of list items, looked up once per extension on the user-interface thread: the icon theme's
// icon for the extension's MIME type, else the platform's generic file icon.
class CShellIconCache {
public:
  QIcon FolderIcon();
  QIcon IconFor(const QString& name, bool isFolder);

private:
  QHash<QString, QIcon> m_byExtension;
  QIcon m_folder;
};
