/*
 * Shared fixture for the page setup tests. It feeds the plot settings validator a fixed list of
 * devices and papers in place of the machine's printers, registers the validator module, and
 * creates a database with default layouts for each test. Tests open a layout through layoutNamed,
 * and drive or read combo boxes through choose and items as a user would. TearDown refreshes the
 * lists and then unhooks the device source.
 */
#pragma once

#include <gtest/gtest.h>
#include <QComboBox>
#include <QWidget>

#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/plot/PlotDeviceCatalog.h"
#include "kit/plot/PlotSettingsValidatorModule.h"

// Devices of known papers (the system's printers differ from machine to machine).
inline PlotMedia testMedia(const char* canonical, const char* locale, double w, double h, bool inches) {
  PlotMedia m;
  m.canonicalName = canonical;
  m.localeName = locale;
  m.width = w;
  m.height = h;
  // Every test paper has margins of 5; a test reads "5" back as the left margin.
  m.marginLeft = m.marginRight = m.marginTop = m.marginBottom = 5;
  m.inches = inches;
  return m;
}

inline std::vector<PlotDevice> testDevices() {
  return {PlotDevice{OdString("None"),
                     {testMedia("none_user_media", "none_user_media", 215.9, 279.4, true),
                      testMedia("A4", "A4", 210, 297, false)}},
          PlotDevice{OdString("Laser"),
                     {testMedia("A4", "A4 paper", 210, 297, false), testMedia("Letter", "Letter", 215.9, 279.4, true),
                      testMedia("A3_landscape", "A3 landscape", 420, 297, false)}}};
}

class PageSetupFixture : public ::testing::Test {
protected:
  void SetUp() override {
    odSetPlotDeviceSource(&testDevices);
    odRegisterPlotSettingsValidatorModule();
    odPlotSettingsValidator()->refreshLists(nullptr);
    db = OdDbDatabase::createWithDefaults();
  }
  void TearDown() override {
    odPlotSettingsValidator()->refreshLists(nullptr);
    odSetPlotDeviceSource(nullptr);
  }

  OdDbLayoutPtr layoutNamed(const char* name) {
    return db->findLayoutNamed(OdString(name)).openAs<OdDbLayout>(OdDb::kForWrite);
  }

  static void choose(QComboBox* combo, const QString& text) {
    const int index = combo->findText(text);
    // An ASSERT in this void helper returns only from choose; the calling test carries on.
    ASSERT_GE(index, 0) << text.toStdString();
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, so it is emitted here to run the dialog's handler
    // as a user's pick would.
    emit combo->activated(index);
  }
  static QStringList items(const QComboBox* combo) {
    QStringList list;
    for (int i = 0; i < combo->count(); ++i) list << combo->itemText(i);
    return list;
  }

  OdDbDatabasePtr db;
};
