#pragma once

#include <QString>
#include <functional>

class QWidget;

// Asks for a folder. DoModal returns 1 (OK) with GetPathName set, or 2 (cancel).
class CFolderDialog {
public:
  CFolderDialog(const QString* title = nullptr, unsigned flags = 0, QWidget* parent = nullptr);
  int DoModal();
  QString GetPathName() const { return m_strPath; }
  void SetInitialFolder(const QString& folder) { m_strInitial = folder; }

  // Replaceable chooser for tests: returns the chosen folder or an empty string.
  using FolderChooser = std::function<QString(QWidget* parent, const QString& title, const QString& initial)>;
  static void SetFolderChooser(FolderChooser chooser);

private:
  QString m_strTitle;
  QString m_strInitial;
  QString m_strPath;
  QWidget* m_pParent;
};
