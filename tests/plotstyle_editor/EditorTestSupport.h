/*
 * Shared helpers for the plot style editor tests. DialogScript replaces the modal run of every
 * CDialog: it looks up a handler by the dialog's template id, counts each run and answers IDCANCEL
 * when no handler is set. The free functions build in-memory tables, read style records, register
 * the plot style services module, find controls by their numeric object name and switch the sheet
 * to its Form View. A test usually creates a DialogScript, hands a table to a CPsTableEditorDlg,
 * registers a handler for template 0 that drives the open sheet, then calls DoModal.
 */
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "kit/ps/OdPsPlotStyleServices.h"
#include "plotstyle/OdPsPlotStyleImpl.h"
#include "plotstyle/OdPsPlotStyleTableImpl.h"
#include "plotstyle/PsModule.h"
#include "plotstyle/editor/PsTableEditorDlg.h"
#include "res/ResourceIds.h"

// Answers the modal dialogs by template id (the editor sheet has 0) instead of running them.
class DialogScript {
public:
  using Handler = std::function<int(CDialog*)>;
  // The runner captures this, so the script must outlive every DoModal it answers.
  DialogScript() {
    CDialog::SetModalRunner([this](CDialog* d) {
      auto it = m_handlers.find(d->GetTemplateId());
      // A run is counted whether or not a handler exists, so runs() also reports dialogs that were
      // cancelled by default.
      ++m_runs[d->GetTemplateId()];
      return it == m_handlers.end() ? int(IDCANCEL) : it->second(d);
    });
  }
  // The colour and save-file runners are cleared here too, although this class never sets them, so
  // runners a test installs directly do not reach the next test.
  ~DialogScript() {
    CDialog::SetModalRunner(nullptr);
    CPsTbEditFormViewPage::SetColorDialogRunner(nullptr);
    CPsTbEditFormViewPage::SetSaveFileDialogRunner(nullptr);
  }
  // Replaces any earlier handler for the same id, including from inside a running handler.
  void on(unsigned id, Handler h) { m_handlers[id] = std::move(h); }
  int runs(unsigned id) const {
    auto it = m_runs.find(id);
    return it == m_runs.end() ? 0 : it->second;
  }

private:
  std::map<unsigned, Handler> m_handlers;
  std::map<unsigned, int> m_runs;
};

// With no record given, the style gets a value-initialised PlotStyleRecord.
inline OdSmartPtr<OdPsPlotStyleImpl> makeStyle(const char* name, PlotStyleRecord record = {}) {
  auto style = OdPsPlotStyleImpl::createObject();
  style->setName(name);
  style->setData(record);
  return style;
}

// A named-style table: "Normal" and the given names.
inline OdPsPlotStyleTableImplPtr namedTable(std::initializer_list<const char*> more = {}) {
  auto table = OdPsPlotStyleTableImpl::createObject();
  table->addStyle(makeStyle("Normal"));
  for (const char* name : more) table->addStyle(makeStyle(name));
  table->setLineweights({0.25, 0.5, 1.0});
  return table;
}

// A colour-dependent table of n styles "Color_1".."Color_n".
inline OdPsPlotStyleTableImplPtr colourTable(unsigned n = 255) {
  auto table = OdPsPlotStyleTableImpl::createObject();
  table->setAciTableAvailable(true);
  // For n = 3 this adds Color_1, Color_2 and Color_3 in that order; n = 0 leaves the table without
  // styles.
  for (unsigned i = 1; i <= n; ++i) table->addStyle(makeStyle(("Color_" + std::to_string(i)).c_str()));
  table->setLineweights({0.25, 0.5});
  return table;
}

inline PlotStyleRecord recordOf(const OdPsPlotStylePtr& style) {
  PlotStyleRecord r;
  style->getData(r);
  return r;
}

inline void registerServices() {
  odrxRegisterStaticModule(kPlotStyleServicesModuleName, CreatePlotStyleServicesModule);
}

template <class W>
W* item(QWidget* parent, unsigned id) {
  // Controls carry their decimal resource id as object name, so id 1245 is looked up as "1245"; a
  // missing control fails the test non-fatally and null is returned.
  W* w = parent->findChild<W*>(QString::number(id));
  EXPECT_TRUE(w) << "control " << id;
  return w;
}

// What a user's choice in a drop-down list does.
inline void choose(QComboBox* list, int entry) {
  // setCurrentIndex does not emit activated, which Qt sends only for user interaction, so the
  // signal is emitted by hand.
  list->setCurrentIndex(entry);
  emit list->activated(entry);
}

// The sheet's page made the way a click on its tab makes it.
inline CPsTbEditFormViewPage& openFormView(CPsTableEditorDlg& sheet) {
  // Page 1 is the Form View, which is built only when it is activated.
  sheet.SetActivePage(1);
  return sheet.FormViewPage();
}
