#pragma once

#include <QMap>
#include <QString>
#include <vector>

#include "fw/PropertySheet.h"

class QCheckBox;

// One file-type check box of a page: its settings key, control id, text and place.
struct FileTypeCheck {
  const char* key;  // null: bound to nothing
  unsigned id;
  const char* text;
  int x, y, cx, cy;  // dialog units
  bool hidden;
  bool disabled;
};

// A page of file-type check boxes, one switch (0/1) per key.
class CPrgCheckPage : public CPropertyPage {
  Q_OBJECT
public:
  CPrgCheckPage(unsigned nIDTemplate, const QString& caption, std::vector<FileTypeCheck> checks);

  void CreateControls() override;
  void DoDataExchange(bool bSave) override;

  // The switch of a key of this page (0 for keys it does not hold).
  int Switch(const QString& key) const { return m_switches.value(key, 0); }
  void SetSwitch(const QString& key, int value);
  bool HasSwitch(const QString& key) const { return m_switches.contains(key); }
  // The keys in the page's member order.
  QStringList Keys() const;
  QCheckBox* Check(unsigned id) const;

private:
  std::vector<FileTypeCheck> m_checks;
  QMap<QString, int> m_switches;
};

// Page 106 "이미지 파일": drawings, images and folders. "모든파일 보기" greys the others.
class CPrgFilePage : public CPrgCheckPage {
  Q_OBJECT
public:
  static constexpr unsigned IDD = 106;
  static constexpr unsigned IDC_ALL = 1007;
  CPrgFilePage();
  bool OnInitDialog() override;
  void OnAllFiles();
};

// Page 144 "동영상 파일": audio and video files.
class CPrgAnyFilePage : public CPrgCheckPage {
  Q_OBJECT
public:
  static constexpr unsigned IDD = 144;
  CPrgAnyFilePage();
};
