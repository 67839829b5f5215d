// The options command: the sheet, its values written to the settings, and the file list shown
// again with them.
#include "app/MainFrame.h"
#include "browser/options/PrgOptSheet.h"
#include "browser/options/ThumbnailCacheReset.h"
#include "res/ResourceIds.h"
#include "viewer/image/ImagePreView.h"

void CMainFrame::OnOptions() {
  CPrgOptSheet sheet(QString::fromUtf8("환경설정"), this);
  CView* active = GetActiveView();
  const QSize oldSize(s_nThumbnailWidth.load(), s_nThumbnailHeight.load());
  sheet.LoadFromProfile(oldSize);
  if (sheet.DoModal() != IDOK) return;
  sheet.StoreToProfile();
  // The list takes the new cell size in the refresh below; the cached thumbnails have the old one.
  if (sheet.ThumbnailSize() != oldSize) ResetThumbnailCache();
  if (auto* image = dynamic_cast<CImagePreView*>(active)) {
    image->m_crBkColor = sheet.m_optPage.m_crViewBkColor;
    image->update();
  }
  ReadFileTypeFilters();
  SendRefreshList();
}
