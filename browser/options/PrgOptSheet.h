#pragma once

#include <QSize>

#include "browser/options/PrgFilePages.h"
#include "browser/options/PrgOptPage.h"
#include "browser/options/PrgViewPage.h"
#include "fw/PropertySheet.h"

// The options sheet "환경설정": general settings, image and drawing types, audio and video types
// and the thumbnail size. The plot page is made but never added.
class CPrgOptSheet : public CPropertySheet {
  Q_OBJECT
public:
  CPrgOptSheet(const QString& caption, QWidget* parent = nullptr, unsigned selectPage = 0);

  // Fills the pages from the settings (the sheet's own defaults) and the thumbnail size given.
  void LoadFromProfile(const QSize& thumbnailSize);
  // Writes every value of the pages to the settings, in the sheet's order.
  void StoreToProfile() const;
  QSize ThumbnailSize() const { return QSize(m_viewPage.m_nThumbWidth, m_viewPage.m_nThumbHeight); }

  CPrgOptPage m_optPage;
  CPrgFilePage m_filePage;
  CPrgAnyFilePage m_anyFilePage;
  CPrgViewPage m_viewPage;
  CPrgPlotPage m_plotPage;
};
