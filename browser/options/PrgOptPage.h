#pragma once

#include <QString>

#include "fw/PropertySheet.h"

class CColorSelector;
class QCheckBox;
class QLineEdit;

// Page 107 "환경설정": the preview switch, the SHX font folder and the (hidden) background colour
// of the image view.
class CPrgOptPage : public CPropertyPage {
  Q_OBJECT
public:
  static constexpr unsigned IDD = 107;
  static constexpr unsigned IDC_BKCOLOR = 1003;
  static constexpr unsigned IDC_PREVIEW = 1004;
  static constexpr unsigned IDC_FONTDIR = 1005;
  static constexpr unsigned IDC_BROWSE_FONTDIR = 1006;

  CPrgOptPage();

  void CreateControls() override;
  bool OnInitDialog() override;
  void DoDataExchange(bool bSave) override;
  bool OnApply() override;
  void OnBrowseFontDir();

  CColorSelector* m_colorSelector = nullptr;
  unsigned m_crViewBkColor = 0;
  int m_bPreview = 1;
  QString m_strFontDir;

private:
  QCheckBox* m_pPreview = nullptr;
  QLineEdit* m_pFontDir = nullptr;
};
