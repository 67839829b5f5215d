#pragma once

#include "fw/PropertySheet.h"
#include "kit/base/OdString.h"
#include "kit/ps/OdPsPlotStyleTable.h"

class QCheckBox;
class QLabel;
class QLineEdit;

// "General" page of the plot style table editor: the table's file, description and the global
// scale factor with its switch. Every edit goes into the table at once.
class CPsTbEditGeneralPage : public CPropertyPage {
  Q_OBJECT
public:
  CPsTbEditGeneralPage();

  bool SetPlotStyleTable(OdPsPlotStyleTable* table);
  void SetFileName(OdString name);

  bool OnInitDialog() override;
  void DoDataExchange(bool bSave) override;

  void OnDescriptionChange();
  void OnApplyFactorClicked();
  void OnScaleFactorChange();

  // Folder parts longer than 8 characters become their first 6 in upper case and "~1".
  static QString AbbreviateFolders(const QString& path);
  // The abbreviated path, shortened with "..." in front of its last part when wider than maxWidth.
  static QString CompactPath(const QString& path, const QFontMetrics& metrics, int maxWidth);
  static QString FileNamePart(const QString& path);

protected:
  void CreateControls() override;
  void resizeEvent(QResizeEvent* event) override;

private:
  // Shows the file's path compacted to the label's room on the page as it is laid out now.
  void UpdatePathLabel();

  OdPsPlotStyleTable* m_pTable = nullptr;
  OdString m_sFileName;
  QLineEdit* m_editDescription = nullptr;
  QCheckBox* m_checkApply = nullptr;
  QLineEdit* m_editScaleFactor = nullptr;
  QLabel* m_labelPath = nullptr;
  QLabel* m_labelFileName = nullptr;
  QLabel* m_picture = nullptr;
  QLabel* m_labelKind = nullptr;
};
