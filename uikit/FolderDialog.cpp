/*
 * Asks for a folder, returning 1 with the path set or 2 on cancel. It uses a chooser shared by all
 * instances when one is set, otherwise the program's GetExistingDirectory dialog.
 */
#include "uikit/FolderDialog.h"

#include "uikit/FileDialogs.h"

namespace {

CFolderDialog::FolderChooser& folderChooser() {
  static CFolderDialog::FolderChooser chooser;
  return chooser;
}

}  // namespace

// The flags are ignored; a null title gives an empty one.
CFolderDialog::CFolderDialog(const QString* title, unsigned, QWidget* parent)
    : m_strTitle(title ? *title : QString()), m_pParent(parent) {}

void CFolderDialog::SetFolderChooser(FolderChooser chooser) { folderChooser() = std::move(chooser); }

int CFolderDialog::DoModal() {
  const QString folder = folderChooser() ? folderChooser()(m_pParent, m_strTitle, m_strInitial)
                                         : GetExistingDirectory(m_pParent, m_strTitle, m_strInitial);
  // An empty answer counts as a cancel, and m_strPath keeps its previous value.
  if (folder.isEmpty()) return 2;
  m_strPath = folder;
  return 1;
}
