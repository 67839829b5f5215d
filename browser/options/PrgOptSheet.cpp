/*
 * Builds the options sheet with its pages and moves values between the program's profile and those
 * pages. LoadFromProfile fills the page members before the sheet is shown, and StoreToProfile
 * writes them back to the options section.
 */
#include "browser/options/PrgOptSheet.h"

#include "browser/options/ProgramOptions.h"
#include "fw/Profile.h"
#include "util/qt/FontByFace.h"

namespace {

const QString kOptionSection = QString::fromLatin1(ProgramOptions::kSection);

QString Key(const char* key) { return QString::fromLatin1(key); }

}  // namespace

CPrgOptSheet::CPrgOptSheet(const QString& caption, QWidget* parent, unsigned selectPage)
    : CPropertySheet(caption, parent, selectPage) {
  setFont(CreateFontByFace(QStringLiteral("굴림"), 12));
  AddPage(&m_optPage);
  AddPage(&m_filePage);
  AddPage(&m_anyFilePage);
  AddPage(&m_viewPage);
  // Pages place their controls by dialog units, without layouts: each keeps its template's size.
  const QSize pageSize = DialogUnitsToPixels(0, 0, 210, 154).size();
  for (CPropertyPage* page : {static_cast<CPropertyPage*>(&m_optPage), static_cast<CPropertyPage*>(&m_filePage),
                              static_cast<CPropertyPage*>(&m_anyFilePage), static_cast<CPropertyPage*>(&m_viewPage),
                              static_cast<CPropertyPage*>(&m_plotPage)})
    page->setMinimumSize(pageSize);
}

void CPrgOptSheet::LoadFromProfile(const QSize& thumbnailSize) {
  m_optPage.m_crViewBkColor = ProgramOptions::SheetBackground();
  m_optPage.m_bPreview = ProgramOptions::SheetPreview();
  m_optPage.m_strFontDir = ProgramOptions::SheetFontDir();
  for (const ProgramOptions::FileTypeSwitch& s : ProgramOptions::FileTypeSwitches()) {
    // Switches with a negative sheetDefault are neither loaded nor stored by the sheet.
    if (s.sheetDefault < 0) continue;
    const int value = ProgramOptions::SheetFileTypeSwitch(s.key);
    m_filePage.SetSwitch(Key(s.key), value);
    // Each value is offered to both pages; SetSwitch drops it on the page that lacks the key, so
    // it ends up only on the page that lists it.
    m_anyFilePage.SetSwitch(Key(s.key), value);
  }
  m_viewPage.m_nThumbWidth = thumbnailSize.width();
  m_viewPage.m_nThumbHeight = thumbnailSize.height();
}

void CPrgOptSheet::StoreToProfile() const {
  using namespace ProgramOptions;
  CProfile::WriteInt(kOptionSection, Key(kBkColor), static_cast<int>(m_optPage.m_crViewBkColor));
  CProfile::WriteInt(kOptionSection, Key(kPreview), m_optPage.m_bPreview);
  CProfile::WriteString(kOptionSection, Key(kFontDir), m_optPage.m_strFontDir);
  for (const FileTypeSwitch& s : FileTypeSwitches()) {
    if (s.sheetDefault < 0) continue;
    const QString key = Key(s.key);
    // The file page wins when it holds the key; otherwise the media page's value is written, which
    // is 0 for a key that neither page holds.
    const int value = m_filePage.HasSwitch(key) ? m_filePage.Switch(key) : m_anyFilePage.Switch(key);
    CProfile::WriteInt(kOptionSection, key, value);
  }
  CProfile::WriteInt(kOptionSection, Key(kImageSizeX), m_viewPage.m_nThumbWidth);
  CProfile::WriteInt(kOptionSection, Key(kImageSizeY), m_viewPage.m_nThumbHeight);
  // The zoom-extend entry is written as 0 on every store, whatever it held before.
  CProfile::WriteInt(kOptionSection, Key(kZoomExtend), 0);
}
