#pragma once

#include <QDialog>
#include <functional>

// A modal dialog with the framework's steps: OnInitDialog before it shows, DoDataExchange to
// move values between members and controls. DoModal returns IDOK (1) or IDCANCEL (2).
class CDialog : public QDialog {
  Q_OBJECT
public:
  CDialog(unsigned nIDTemplate, QWidget* parent = nullptr);

  virtual int DoModal();
  unsigned GetTemplateId() const { return m_nIDTemplate; }
  // Moves values: bSave true from the controls into the members, false the other way.
  bool UpdateData(bool bSave = true);
  // The child control whose object name is its id, or null.
  QWidget* GetDlgItem(unsigned id) const;

  // Runs a dialog instead of exec(), after OnInitDialog; tests inspect it and return the answer.
  using ModalRunner = std::function<int(CDialog* dialog)>;
  static void SetModalRunner(ModalRunner runner);

  virtual bool OnInitDialog();
  virtual void DoDataExchange(bool bSave);

private:
  unsigned m_nIDTemplate;
};

// Dialog units to pixels for the dialogs' 9-point face (4 x 8 units per average character).
QRect DialogUnitsToPixels(int x, int y, int cx, int cy);
