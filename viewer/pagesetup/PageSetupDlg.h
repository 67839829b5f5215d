#pragma once

#include <functional>

#include <QString>

#include "fw/Dialog.h"
#include "kit/db/OdDbPlotSettings.h"
#include "kit/plot/OdDbPlotSettingsValidator.h"
#include "kit/ps/OdPsPlotStyleTable.h"

// The kit's names as the dialog shows them.
inline QString toQ(const OdString& s) { return QString::fromStdU16String(s.str()); }

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The page setup dialog (208): edits the plot settings of a layout through the plot settings
// validator as the user changes each control, and reads the layout back after each change. It keeps
// nothing itself: the caller's transaction keeps or undoes the changes.
class CPageSetupDlg : public CDialog {
  Q_OBJECT
public:
  explicit CPageSetupDlg(OdDbPlotSettings* layout, QWidget* parent = nullptr);
  ~CPageSetupDlg() override;

  // The plot style table editor ("..."): runs it on the table found at path (the table may be null)
  // and returns IDOK or IDCANCEL with the edited table. Tests and the program install their own.
  using PlotStyleEditorRunner = std::function<int(QWidget* parent, const OdString& path, OdPsPlotStyleTable* table,
                                                  OdPsPlotStyleTablePtr& edited)>;
  static void SetPlotStyleEditorRunner(PlotStyleEditorRunner runner);
  static bool HasPlotStyleEditorRunner();

  bool OnInitDialog() override;
  void DoDataExchange(bool bSave) override;

  void OnSelchangeDevice();
  void OnSelchangePaper();
  void OnOrientation();
  void OnSelchangePlotArea();
  void OnSelchangeView();
  void OnCenterPlot();
  void OnKillfocusOffset();
  void OnFitToPaper();
  void OnSelchangeScale();
  void OnKillfocusScale();
  void OnScaleLineweights();
  void OnPlotOptions();
  void OnSelchangeShadePlot();
  void OnSelchangeQuality();
  void OnKillfocusDpi();
  void OnSelchangeStyleTable();
  void OnDisplayPlotStyles();
  void OnWindowButton();
  void OnEditPlotStyleTable();
  void OnOK();

  bool IsModelLayout() const;
  bool IsPaperPortrait() const;
  bool IsRotatedQuarter() const;
  void ValidateDeviceAndMedia(const OdString& device, const OdString& media);
  void FillDeviceList();
  void FillPaperList();
  OdString CanonicalMediaFromLocale(const QString& shown);
  bool HasNamedViews() const;
  void UpdatePlotArea(bool fill);
  void UpdateViewList(bool fill);
  void UpdateOffsetAndPaper();
  void UpdateScale(bool fill);
  void UpdateOrientation();
  void UpdatePlotOptions();
  void UpdateShadePlot(bool fill);
  void UpdatePlotStyleTables(bool fill);
  void UpdateWindowFields();

  // The members, in the dialog's order.
  OdDbPlotSettings* m_pLayout = nullptr;
  OdDbPlotSettingsValidatorPtr m_pValidator;
  QComboBox* m_cbStyleTable = nullptr;  // 1268
  QComboBox* m_cbDevice = nullptr;      // 1143
  QComboBox* m_cbPaper = nullptr;       // 1135
  QComboBox* m_cbPlotArea = nullptr;    // 1148
  QComboBox* m_cbScale = nullptr;       // 1136
  QComboBox* m_cbQuality = nullptr;     // 1275
  QComboBox* m_cbShadePlot = nullptr;   // 1150
  QComboBox* m_cbView = nullptr;        // 1149
  int m_bCenter = 0;
  int m_bDisplayPlotStyles = 0;
  double m_dOffsetX = 0, m_dOffsetY = 0;
  int m_nOrientation = 0;
  int m_bUpsideDown = 0;
  double m_dScaleNumerator = 0, m_dScaleDenominator = 0;
  int m_bFitToPaper = 0;
  int m_bScaleLineweights = 0;
  int m_bPlotObjectLineweights = 0, m_bPlotWithPlotStyles = 0, m_bPlotPaperspaceLast = 0, m_bHidePaperspaceObjects = 0;
  int m_nDpi = 0;
  QString m_strScaleUnits, m_strDrawingUnits, m_strOffsetXUnits, m_strOffsetYUnits;  // 1144 to 1147
  QString m_strCanonicalPaperName;
  double m_dPaperImageOriginX = 0, m_dPaperImageOriginY = 0;
  double m_dMarginLeft = 0, m_dMarginRight = 0, m_dMarginTop = 0, m_dMarginBottom = 0;
  double m_dWindowMinX = 0, m_dWindowMinY = 0, m_dWindowMaxX = 0, m_dWindowMaxY = 0;

private:
  // The device and paper the drawing stores, as they were before the dialog: kept on OK when the
  // user chose no other device or paper, so that a device or paper the validator does not know
  // (another computer's printer) is not replaced by the one it fell back to.
  struct StoredPaper {
    OdString device, media;
    double width = 0, height = 0, left = 0, bottom = 0, right = 0, top = 0;
    OdDbPlotSettings::PlotPaperUnits units = OdDbPlotSettings::kMillimeters;
  };
  StoredPaper m_stored;
  OdString m_initDevice, m_initMedia;
  int DeviceIndex(const OdString& device) const;

  static PlotStyleEditorRunner& EditorRunner();
  void BuildControls();
  QLineEdit* Edit(unsigned id) const;
  QCheckBox* Check(unsigned id) const;
  void Enable(unsigned id, bool enable);
  void Show(unsigned id, bool show);
  void SetRotationFromControls();
  bool Ready() const { return m_pLayout && m_pValidator; }
};
