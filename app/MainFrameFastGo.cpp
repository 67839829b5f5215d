// The quick-go button's commands: add the current folder, edit the list, go to a favourite.
#include "app/MainFrame.h"
#include "browser/fastgo/FastGoButton.h"
#include "browser/fastgo/FastGoEditDlg.h"
#include "res/CommandIds.h"

void CMainFrame::OnFastGoButton() {
  CFastGoButton* button = m_pFastGoButton;
  if (!button) return;
  const unsigned result = button->m_nMenuResult;
  if (result == ID_FASTGO_ADD) {
    // Stored only when the frame goes.
    button->AddFolder(CurrentFolder());
  } else if (result == ID_FASTGO_EDIT) {
    CFastGoEditDlg dlg;
    dlg.m_pNames = &button->m_arrNames;
    dlg.m_pIds = &button->m_arrIds;
    dlg.DoModal();
  } else if (result >= ID_FASTGO_FIRST && result <= ID_FASTGO_LAST) {
    const int index = static_cast<int>(result - ID_FASTGO_FIRST);
    if (index < button->m_arrNames.size()) NavigateToFolder(button->m_arrNames[index]);
  }
}
