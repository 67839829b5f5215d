#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "fw/PropertySheet.h"
#include "kit/base/OdAciPalette.h"
#include "kit/base/OdString.h"
#include "kit/ps/OdPsPlotStyleTable.h"

class CBitmapComboBox;
class CColorItem;
class CColorItemList;
class CPsUpDown;
class QComboBox;
class QLineEdit;
class CPsStyleList;
class QPushButton;

// "Form View" page of the plot style table editor: the styles of the table and the properties of
// the selected one. Every change is written into the style at once.
class CPsTbEditFormViewPage : public CPropertyPage {
  Q_OBJECT
public:
  CPsTbEditFormViewPage();
  ~CPsTbEditFormViewPage() override;

  bool SetPlotStyleTable(OdPsPlotStyleTable* table);
  void SetFileName(OdString name);
  OdPsPlotStyleTable* GetTable() const { return m_pTable; }
  OdPsPlotStylePtr GetCurrentStyle() const { return m_pCurrentStyle; }

  bool OnInitDialog() override;

  // Adds a style of that name at the end of the list and selects it (Add Plot Style's OK).
  void AddStyle(const QString& name);

  // Handlers, by the notifications that run them.
  void OnStyleItemChanging(int newRow);
  void OnStyleItemChanged(int row);
  void OnDescriptionChange();
  void OnPenNumberChange();
  void OnVirtualPenNumberChange();
  void OnScreeningChange();
  void OnColorSelChange();
  void OnDitherSelChange();
  void OnGrayscaleSelChange();
  void OnAdaptiveSelChange();
  void OnLinetypeSelChange();
  void OnLineweightSelChange();
  void OnEndStyleSelChange();
  void OnJoinStyleSelChange();
  void OnFillStyleSelChange();
  void OnAddStyle();
  void OnDeleteStyle();
  void OnEditLineweights();
  void OnSaveAs();

  // Asks for the file to save to, starting from path; false when cancelled.
  bool PromptFileName(QString& path);
  // Writes the edited table to the file; false (silently) on any failure, the old file kept.
  bool SaveTableTo(const QString& path);

  // The platform's colour dialog (colour in and out as 0x00BBGGRR); false on Cancel.
  using ColorDialogRunner = std::function<bool(ODCOLORREF& color)>;
  static void SetColorDialogRunner(ColorDialogRunner runner);
  // The save file dialog: title, one filter, the proposed name in and the chosen path out.
  using SaveFileDialogRunner = std::function<bool(const QString& title, const QString& filter, QString& path)>;
  static void SetSaveFileDialogRunner(SaveFileDialogRunner runner);

  // The text of the lineweight list's first entry (the object's own lineweight).
  static QString ObjectLineweightText() { return QStringLiteral("Use object lineweight"); }

  CColorItemList* ColorStateAt(int row) const;
  const std::vector<CColorItem*>& ColorItems() const { return m_colorItems; }

protected:
  void CreateControls() override;
  void OnDestroy() override;

private:
  void InsertStyleItem(unsigned index);
  void FillLineweightList();
  void ShowColorState(CColorItemList* state);
  void RemoveCustomColorEntry();
  void SetNamedStyleEnabledStates(int row);
  int MarkedRow() const;
  void SelectRow(int row);
  template <class F>
  void ChangeRecord(F change);
  bool RunColorDialog(ODCOLORREF& color);
  void OnNumberEditChange(QLineEdit* edit, CPsUpDown* spin, int maxValue, bool automaticZero, int field);

  QList<QPixmap> m_styleIcons;
  OdPsPlotStyleTable* m_pTable = nullptr;
  OdPsPlotStylePtr m_pCurrentStyle;
  std::vector<CColorItem*> m_colorItems;
  OdString m_sFileName;
  bool m_bUpdating = false;

  QComboBox* m_comboDither = nullptr;
  QComboBox* m_comboGrayscale = nullptr;
  QComboBox* m_comboLinetype = nullptr;
  QComboBox* m_comboLineweight = nullptr;
  QComboBox* m_comboEndStyle = nullptr;
  QComboBox* m_comboJoinStyle = nullptr;
  QComboBox* m_comboFillStyle = nullptr;
  CBitmapComboBox* m_comboColor = nullptr;
  QLineEdit* m_editDescription = nullptr;
  QLineEdit* m_editPenNumber = nullptr;
  QLineEdit* m_editVirtualPenNumber = nullptr;
  QLineEdit* m_editScreening = nullptr;
  QComboBox* m_comboAdaptive = nullptr;
  CPsUpDown* m_spinPenNumber = nullptr;
  CPsUpDown* m_spinVirtualPenNumber = nullptr;
  CPsUpDown* m_spinScreening = nullptr;
  CPsStyleList* m_listStyles = nullptr;
  QPushButton* m_buttonAddStyle = nullptr;
  QPushButton* m_buttonDeleteStyle = nullptr;
  QPushButton* m_buttonEditLineweights = nullptr;
  QPushButton* m_buttonSaveAs = nullptr;

  // The colour state of each row of the style list, in row order.
  std::vector<std::unique_ptr<CColorItemList>> m_colorStates;
  int m_nMarkedRow = -1;
  // The swatch of the "Custom Color" entry the colour list shows.
  QImage m_shownCustomSwatch;
};
