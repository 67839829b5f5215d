#pragma once

#include <QStringList>
#include <vector>

#include "browser/options/ProgramOptions.h"
#include "uikit/KvMenuButton.h"

class QMenu;

// The quick-go button "빨리가기": a menu of two fixed commands (add the current folder, edit the
// list) and one item per favourite folder. The list is kept in the settings section "FastGoList".
class CFastGoButton : public CKvMenuButton {
  Q_OBJECT
public:
  // Only this many entries are stored and can be chosen from the menu.
  static constexpr int kMaxEntries = ProgramOptions::kFastGoMaxEntries;

  explicit CFastGoButton(QWidget* parent = nullptr);
  ~CFastGoButton() override;

  void LoadList();
  void SaveList() const;
  // True when a name equals the folder exactly (letter case counts).
  bool Contains(const QString& folder) const;
  // Appends the folder unless it is empty, listed already or the list is full; true when added.
  bool AddFolder(const QString& folder);
  // The menu built for the last press (rebuilt on every press); for tests.
  QMenu* LastMenu() const { return m_pMenu; }
  // Builds the menu as a press does, without showing it.
  QMenu* BuildMenu();

  QMenu* m_pMenu = nullptr;
  QStringList m_arrNames;
  std::vector<quint16> m_arrIds;

protected:
  void OnShowMenu() override;
};

// The command id of entry i.
unsigned FastGoEntryId(int index);
