/*
 * Builds property pages of file-type check boxes from tables whose rows give a settings key, a
 * control id, a text, a place in dialog units and hidden and disabled flags. A page keeps a 0/1
 * switch per non-null key. CreateControls makes one box per row, named by its id so that Check can
 * find it, and DoDataExchange copies between boxes and switches in either direction. The image
 * page also greys its type boxes while the all-files box is ticked.
 */
#include "browser/options/PrgFilePages.h"

#include <QCheckBox>
#include <QGroupBox>

namespace {

std::vector<FileTypeCheck> FileChecks() {
  // Member order; x 13, 83 and 144 are the three columns of the page.
  return {
      {"ALL", 1007, "모든파일 보기", 13, 20, 57, 11, false, false},
      {"DWG", 1008, "DWG 파일 ", 13, 52, 45, 11, false, false},
      {"DWF", 1029, "DWF 파일 ", 13, 68, 45, 11, false, false},
      {"DXF", 1009, "DXF 파일 ", 13, 84, 45, 11, false, false},
      {"GIF", 1012, "GIF 파일 ", 144, 20, 45, 11, false, false},
      {"JPG", 1010, "JPG 파일 ", 13, 100, 45, 11, false, false},
      {"BMP", 1011, "BMP 파일 ", 13, 116, 45, 11, false, false},
      {"DIR", 1013, "디렉토리", 13, 36, 45, 11, false, false},
      {"TIFF", 1015, "TIFF 파일 ", 83, 36, 45, 11, false, false},
      {"TIF", 1014, "TIF 파일 ", 83, 20, 45, 11, false, false},
      {"ICO", 1019, "ICO 파일 ", 83, 100, 45, 11, false, false},
      {"JPEG", 1016, "JPEG 파일 ", 83, 52, 45, 11, false, false},
      {"MNG", 1018, "JNG 파일 ", 83, 84, 45, 11, false, false},
      {"PCX", 1021, "PCX 파일 ", 144, 36, 45, 11, false, false},
      {"PNG", 1017, "PNG 파일 ", 83, 68, 45, 11, false, false},
      {"TGA", 1020, "TGA 파일 ", 83, 116, 45, 11, false, false},
      {"DIB", 1022, "DIB 파일 ", 144, 52, 45, 11, false, false},
      {"EMF", 1024, "EMF 파일 ", 144, 84, 45, 11, false, false},
      {"WMF", 1023, "WMF 파일 ", 144, 68, 45, 11, false, false},
      {"PSD", 1025, "PSD 파일 ", 144, 101, 45, 11, true, true},
      {"3DS", 1027, "3DS 파일 ", 144, 100, 45, 11, true, false},
      {nullptr, 1026, "EPS 파일 ", 144, 116, 45, 11, true, true},
  };
}

std::vector<FileTypeCheck> MediaChecks() {
  return {
      {"AVI", 1021, "AVI 파일", 13, 20, 48, 11, false, false},
      {"ASF", 1022, "ASF 파일", 13, 37, 48, 11, false, false},
      {"MOV", 1025, "MOV 파일", 13, 88, 48, 11, false, false},
      {"MP3", 1027, "MP3 파일", 13, 122, 48, 11, false, false},
      {"MPEG", 1024, "MPEG 파일", 13, 71, 48, 11, false, false},
      {"MPG", 1023, "MPG 파일", 13, 54, 48, 11, false, false},
      {"WMV", 1026, "WMV 파일", 13, 105, 48, 11, false, false},
      {"WAV", 1028, "WAV 파일", 66, 20, 48, 11, false, false},
  };
}

}  // namespace

CPrgCheckPage::CPrgCheckPage(unsigned nIDTemplate, const QString& caption, std::vector<FileTypeCheck> checks)
    : CPropertyPage(nIDTemplate, caption), m_checks(std::move(checks)) {
  // Every switch starts at 0; a row with a null key gets a box but no switch.
  for (const FileTypeCheck& check : m_checks)
    if (check.key) m_switches.insert(QString::fromLatin1(check.key), 0);
}

void CPrgCheckPage::SetSwitch(const QString& key, int value) {
  // Keys the page does not hold are ignored, and any non-zero value is stored as 1. A sheet may
  // therefore offer one key to several pages, and only the page that holds it keeps it.
  if (m_switches.contains(key)) m_switches[key] = value ? 1 : 0;
}

QStringList CPrgCheckPage::Keys() const {
  QStringList keys;
  for (const FileTypeCheck& check : m_checks)
    if (check.key) keys.append(QString::fromLatin1(check.key));
  return keys;
}

// Finds the box by the object name that CreateControls gave it, so before CreateControls runs it
// returns null.
QCheckBox* CPrgCheckPage::Check(unsigned id) const { return findChild<QCheckBox*>(QString::number(id)); }

void CPrgCheckPage::CreateControls() {
  auto* group = new QGroupBox(QStringLiteral("파일 선택"), this);
  group->setGeometry(DialogUnitsToPixels(4, 4, 201, 145));
  for (const FileTypeCheck& check : m_checks) {
    auto* box = new QCheckBox(QString::fromUtf8(check.text), this);
    box->setObjectName(QString::number(check.id));
    box->setGeometry(DialogUnitsToPixels(check.x, check.y, check.cx, check.cy));
    box->setVisible(!check.hidden);
    box->setEnabled(!check.disabled);
  }
}

void CPrgCheckPage::DoDataExchange(bool bSave) {
  for (const FileTypeCheck& check : m_checks) {
    if (!check.key) continue;
    QCheckBox* box = Check(check.id);
    if (!box) continue;
    const QString key = QString::fromLatin1(check.key);
    // With bSave the ticked state goes into the switch; otherwise the switch sets the box. Unbound
    // rows and boxes not found are skipped.
    if (bSave)
      m_switches[key] = box->isChecked() ? 1 : 0;
    else
      box->setChecked(m_switches.value(key) != 0);
  }
}

CPrgFilePage::CPrgFilePage() : CPrgCheckPage(IDD, QStringLiteral("이미지 파일"), FileChecks()) {}

bool CPrgFilePage::OnInitDialog() {
  CPrgCheckPage::OnInitDialog();
  if (QCheckBox* all = Check(IDC_ALL)) connect(all, &QCheckBox::clicked, this, [this] { OnAllFiles(); });
  // Called once here so that the boxes start greyed or not according to the loaded switch, and not
  // only after a click.
  OnAllFiles();
  return true;
}

void CPrgFilePage::OnAllFiles() {
  // Saving the boxes first makes the all-files switch reflect the box as just clicked, rather than
  // its stored value.
  UpdateData(true);
  // Ids 1025, 1026 and 1027 are not followers, so those boxes keep the enabled state their table
  // rows gave them.
  static constexpr unsigned kFollowers[] = {1008, 1029, 1009, 1012, 1010, 1011, 1013, 1014, 1015,
                                            1019, 1016, 1018, 1021, 1017, 1020, 1022, 1023, 1024};
  const bool all = Switch(QStringLiteral("ALL")) != 0;
  for (unsigned id : kFollowers)
    if (QCheckBox* box = Check(id)) box->setEnabled(!all);
}

CPrgAnyFilePage::CPrgAnyFilePage() : CPrgCheckPage(IDD, QStringLiteral("동영상 파일"), MediaChecks()) {}
