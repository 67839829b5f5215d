#pragma once

#include <functional>

#include <QRect>
#include <QString>

class QPrinter;

// What one run of the print loop knows: the printer, the pages, the page being printed.
struct CPrintInfo {
  QPrinter* m_pPD = nullptr;  // the printer (the print dialog's choice)
  bool m_bDirect = false;     // printing without the dialog
  bool m_bPreview = false;    // printing into the preview
  bool m_bContinuePrinting = true;
  unsigned m_nCurPage = 1;
  unsigned m_nNumPreviewPages = 1;
  void* m_lpUserData = nullptr;
  QRect m_rectDraw;  // printable area of the page, in device pixels
  QString m_strPageDesc;
  // Between pieces of a long page: the fraction of the page done. False when the user stopped the
  // print or the preview no longer needs the page: the view ends the page there. Empty: no one
  // is watching.
  std::function<bool(double fraction)> m_progress;

  void SetMinPage(unsigned page) { m_nMinPage = page; }
  void SetMaxPage(unsigned page) { m_nMaxPage = page; }
  unsigned GetMinPage() const { return m_nMinPage; }
  unsigned GetMaxPage() const { return m_nMaxPage; }

  unsigned m_nMinPage = 1;
  unsigned m_nMaxPage = 0xFFFF;  // unknown: the view's OnPrepareDC ends the run
};
