/*
 * Builds the dialog's controls in code and wires them to the handlers. Each control the handlers
 * or Update methods reach is given its resource number as object name through the small factories
 * below, and the combos are also kept in members. Group boxes go into one top grid of three
 * columns, each box with its own inner layout. The connections come last, after every widget they
 * name by number exists.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "viewer/pagesetup/PageSetupDlg.h"

namespace {

// Object names are the decimal resource numbers; for example, 1143 becomes "1143".
QString id(unsigned n) { return QString::number(n); }

QGroupBox* group(QWidget* parent, unsigned n, const char* text) {
  auto* box = new QGroupBox(QString::fromLatin1(text), parent);
  // Number 0 leaves the box unnamed, as for the Margins and Window boxes.
  if (n) box->setObjectName(id(n));
  return box;
}

QComboBox* combo(QWidget* parent, unsigned n) {
  auto* c = new QComboBox(parent);
  c->setObjectName(id(n));
  return c;
}

QLineEdit* edit(QWidget* parent, unsigned n, bool enabled = true) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(id(n));
  // Read-only fields such as margins, origin and window are created disabled and only show values
  // from the layout.
  e->setEnabled(enabled);
  return e;
}

QCheckBox* check(QWidget* parent, unsigned n, const char* text) {
  auto* c = new QCheckBox(QString::fromLatin1(text), parent);
  c->setObjectName(id(n));
  return c;
}

QLabel* label(QWidget* parent, const char* text, unsigned n = 0) {
  auto* l = new QLabel(QString::fromLatin1(text), parent);
  // Only labels the dialog rewrites get a number, such as the name, printer and unit labels.
  if (n) l->setObjectName(id(n));
  return l;
}

// A grid of "label: field" rows.
QGridLayout* rows(QGroupBox* box, std::initializer_list<std::pair<const char*, QWidget*>> items) {
  // The grid becomes the box's layout, one row per pair, with the label in column 0 and the field
  // in column 1.
  auto* grid = new QGridLayout(box);
  int r = 0;
  for (const auto& [text, field] : items) {
    QLabel* name = label(box, text);
    // The buddy links the label's & key to its field, so "Na&me:" with Alt+M focuses the device
    // list.
    name->setBuddy(field);
    grid->addWidget(name, r, 0);
    grid->addWidget(field, r, 1);
    ++r;
  }
  return grid;
}

}  // namespace

void CPageSetupDlg::BuildControls() {
  // The top grid holds three columns; boxes with a row span, like the style table and scale boxes,
  // fill two rows of one column.
  setWindowTitle(QStringLiteral("Page Setup"));
  auto* top = new QGridLayout(this);

  auto* name = group(this, 209, "Page setup");
  // The name label (217) starts empty, as do the printer labels (218 to 220).
  rows(name, {{"Name:", label(name, "", 217)}});
  top->addWidget(name, 0, 0);

  auto* printer = group(this, 210, "Printer/plotter");
  m_cbDevice = combo(printer, 1143);
  rows(printer, {{"Na&me:", m_cbDevice},
                 {"Plotter:", label(printer, "", 218)},
                 {"Where:", label(printer, "", 219)},
                 {"Description:", label(printer, "", 220)}});
  top->addWidget(printer, 1, 0);

  auto* styles = group(this, 221, "Plot style table (pen assi&gnments)");
  auto* stylesLayout = new QGridLayout(styles);
  m_cbStyleTable = combo(styles, 1268);
  auto* editButton = new QPushButton(QStringLiteral("..."), styles);
  editButton->setObjectName(id(1269));
  stylesLayout->addWidget(m_cbStyleTable, 0, 0);
  stylesLayout->addWidget(editButton, 0, 1);
  stylesLayout->addWidget(check(styles, 1276, "Display plot styles"), 1, 0, 1, 2);
  // The style box spans rows 0 and 1 of column 1, beside the name and printer boxes.
  top->addWidget(styles, 0, 1, 2, 1);

  auto* paper = group(this, 211, "Paper si&ze");
  m_cbPaper = combo(paper, 1135);
  (new QVBoxLayout(paper))->addWidget(m_cbPaper);
  top->addWidget(paper, 2, 0);

  auto* shaded = group(this, 222, "Shaded viewport options");
  m_cbShadePlot = combo(shaded, 1150);
  m_cbQuality = combo(shaded, 1275);
  // The resource's placeholder items, replaced when the dialog fills the lists.
  m_cbShadePlot->addItem(QStringLiteral("23"));
  m_cbQuality->addItem(QStringLiteral("23"));
  // The DPI edit (1152) is enabled only for a custom quality, by UpdateShadePlot.
  rows(shaded, {{"Shade plot", m_cbShadePlot}, {"Quality", m_cbQuality}, {"DPI", edit(shaded, 1152)}});
  top->addWidget(shaded, 2, 1);

  auto* area = group(this, 213, "Plot area");
  auto* areaLayout = new QGridLayout(area);
  // The view list (1149) and the Window< button (1257) are each shown only for their plot type by
  // UpdatePlotArea, and both sit in row 2.
  m_cbPlotArea = combo(area, 1148);
  m_cbView = combo(area, 1149);
  auto* windowButton = new QPushButton(QStringLiteral("Window<"), area);
  windowButton->setObjectName(id(1257));
  areaLayout->addWidget(label(area, "What to plot:"), 0, 0);
  areaLayout->addWidget(m_cbPlotArea, 1, 0);
  areaLayout->addWidget(m_cbView, 2, 0);
  areaLayout->addWidget(windowButton, 2, 1);
  top->addWidget(area, 3, 0);

  auto* options = group(this, 212, "Plot options");
  auto* optionsLayout = new QVBoxLayout(options);
  optionsLayout->addWidget(check(options, 1262, "Plot object lineweights"));
  optionsLayout->addWidget(check(options, 1264, "Plot with plot styles"));
  optionsLayout->addWidget(check(options, 1265, "Plot paperspace last"));
  optionsLayout->addWidget(check(options, 1263, "Hide paperspace objects"));
  top->addWidget(options, 3, 1);

  auto* offset = group(this, 214, "Plot offset");
  auto* offsetLayout = new QGridLayout(offset);
  offsetLayout->addWidget(check(offset, 1258, "Center the plot"), 0, 0, 1, 3);
  offsetLayout->addWidget(label(offset, "X:"), 1, 0);
  offsetLayout->addWidget(edit(offset, 1137), 1, 1);
  // The "inches" unit labels (1146, 1147) and the scale ones (1144, 1145) are placeholders; the
  // unit strings the Update methods compute are held for them in m_strOffsetXUnits,
  // m_strOffsetYUnits, m_strScaleUnits and m_strDrawingUnits.
  offsetLayout->addWidget(label(offset, "inches", 1146), 1, 2);
  offsetLayout->addWidget(label(offset, "Y:"), 2, 0);
  offsetLayout->addWidget(edit(offset, 1138), 2, 1);
  offsetLayout->addWidget(label(offset, "inches", 1147), 2, 2);
  top->addWidget(offset, 4, 1);

  auto* scale = group(this, 215, "Plot scale");
  auto* scaleLayout = new QGridLayout(scale);
  m_cbScale = combo(scale, 1136);
  // Fit to paper disables the scale list and both scale edits (1136, 1139, 1140) in UpdateScale.
  scaleLayout->addWidget(check(scale, 1259, "Fit to paper"), 0, 0, 1, 3);
  QLabel* scaleName = label(scale, "&Scale:");
  scaleName->setBuddy(m_cbScale);
  scaleLayout->addWidget(scaleName, 1, 0);
  scaleLayout->addWidget(m_cbScale, 1, 1, 1, 2);
  // The two edits hold paper units over drawing units, read back together by OnKillfocusScale.
  scaleLayout->addWidget(edit(scale, 1139), 2, 1);
  scaleLayout->addWidget(label(scale, "inches =", 1144), 2, 2);
  scaleLayout->addWidget(edit(scale, 1140), 3, 1);
  scaleLayout->addWidget(label(scale, "units", 1145), 3, 2);
  scaleLayout->addWidget(check(scale, 1260, "Scale lineweights"), 4, 0, 1, 3);
  top->addWidget(scale, 0, 2, 2, 1);

  auto* orientation = group(this, 216, "Drawing orientation");
  auto* orientationLayout = new QVBoxLayout(orientation);
  auto* portrait = new QRadioButton(QStringLiteral("Portrait"), orientation);
  portrait->setObjectName(id(1141));
  auto* landscape = new QRadioButton(QStringLiteral("Landscape"), orientation);
  landscape->setObjectName(id(1142));
  orientationLayout->addWidget(portrait);
  orientationLayout->addWidget(landscape);
  // The upside-down check (1261) adds 2 to the rotation in SetRotationFromControls.
  orientationLayout->addWidget(check(orientation, 1261, "Plot upside down"));
  top->addWidget(orientation, 2, 2);

  // The margins box has number 0, so it gets no object name; its edits still do.
  auto* margins = group(this, 0, "Margins");
  rows(margins, {{"Left", edit(margins, 1270, false)},
                 {"Right", edit(margins, 1271, false)},
                 {"Top", edit(margins, 1272, false)},
                 {"Bottom", edit(margins, 1273, false)}});
  top->addWidget(margins, 3, 2);

  auto* origin = group(this, 223, "Paper image origin");
  // X is 1267 and Y is 1266, the reverse of the order of other pairs.
  rows(origin, {{"X:", edit(origin, 1267, false)}, {"Y:", edit(origin, 1266, false)}});
  top->addWidget(origin, 5, 1);

  auto* canonical = group(this, 224, "Canonical paper name");
  (new QVBoxLayout(canonical))->addWidget(edit(canonical, 1274, false));
  top->addWidget(canonical, 4, 2);

  auto* window = group(this, 0, "Window");
  rows(window, {{"min X", edit(window, 1277, false)},
                {"min Y", edit(window, 1278, false)},
                {"max X", edit(window, 1279, false)},
                {"max Y", edit(window, 1280, false)}});
  // The window box spans rows 4 and 5 of column 0, below the plot area.
  top->addWidget(window, 4, 0, 2, 1);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  // OK and Cancel take the numbers 1 and 2; OK is the default button, so Enter runs OnOK.
  ok->setObjectName(id(1));
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
  cancel->setObjectName(id(2));
  top->addWidget(buttons, 5, 2);

  // Selection changes are the user's choices (activated), as the list boxes report them.
  connect(m_cbDevice, &QComboBox::activated, this, [this] { OnSelchangeDevice(); });
  connect(m_cbStyleTable, &QComboBox::activated, this, [this] { OnSelchangeStyleTable(); });
  connect(editButton, &QPushButton::clicked, this, [this] { OnEditPlotStyleTable(); });
  // clicked, unlike toggled, fires for user clicks and click() but not when code calls setChecked,
  // so refreshing the controls does not re-enter a handler.
  connect(Check(1276), &QCheckBox::clicked, this, [this] { OnDisplayPlotStyles(); });
  connect(m_cbShadePlot, &QComboBox::activated, this, [this] { OnSelchangeShadePlot(); });
  connect(m_cbQuality, &QComboBox::activated, this, [this] { OnSelchangeQuality(); });
  // editingFinished fires on Enter or when the edit loses focus, standing in for a kill-focus
  // notice.
  connect(Edit(1152), &QLineEdit::editingFinished, this, [this] { OnKillfocusDpi(); });
  connect(m_cbPaper, &QComboBox::activated, this, [this] { OnSelchangePaper(); });
  // The four option boxes share one handler, which writes all four flags at once.
  for (unsigned n : {1262u, 1264u, 1265u, 1263u})
    connect(Check(n), &QCheckBox::clicked, this, [this] { OnPlotOptions(); });
  connect(m_cbPlotArea, &QComboBox::activated, this, [this] { OnSelchangePlotArea(); });
  connect(m_cbView, &QComboBox::activated, this, [this] { OnSelchangeView(); });
  connect(windowButton, &QPushButton::clicked, this, [this] { OnWindowButton(); });
  for (unsigned n : {1137u, 1138u})
    connect(Edit(n), &QLineEdit::editingFinished, this, [this] { OnKillfocusOffset(); });
  connect(Check(1258), &QCheckBox::clicked, this, [this] { OnCenterPlot(); });
  connect(Check(1259), &QCheckBox::clicked, this, [this] { OnFitToPaper(); });
  connect(m_cbScale, &QComboBox::activated, this, [this] { OnSelchangeScale(); });
  // Both scale edits go to one handler, which compares the pair with its previous value.
  for (unsigned n : {1139u, 1140u}) connect(Edit(n), &QLineEdit::editingFinished, this, [this] { OnKillfocusScale(); });
  connect(Check(1260), &QCheckBox::clicked, this, [this] { OnScaleLineweights(); });
  // Both radios and the upside-down check recompute the whole rotation.
  connect(portrait, &QRadioButton::clicked, this, [this] { OnOrientation(); });
  connect(landscape, &QRadioButton::clicked, this, [this] { OnOrientation(); });
  connect(Check(1261), &QCheckBox::clicked, this, [this] { OnOrientation(); });
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  // Cancel only rejects; nothing here touches the layout.
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
}
