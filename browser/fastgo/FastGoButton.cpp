/*
 * Keeps the favourite-folder list of the quick-go button and builds its menu on every press. The
 * list is read from and written to consecutive settings values, from 0 up to kMaxEntries. Each
 * entry's command id is ID_FASTGO_FIRST plus its position, so m_arrNames and m_arrIds stay
 * parallel. The menu is the first popup of a menu resource with one action per folder inserted
 * among its items.
 */
#include "browser/fastgo/FastGoButton.h"

#include <QAction>
#include <QMenu>

#include "browser/options/ProgramOptions.h"
#include "fw/Profile.h"
#include "res/CommandIds.h"
#include "res/Menus.h"
#include "res/ResourceIds.h"

namespace {

const QString kFastGoSection = QString::fromLatin1(ProgramOptions::kFastGoSection);

QString ValueName(int index) { return ProgramOptions::FastGoValueName(index); }

void AddItems(QMenu* menu, const std::vector<MenuItemRes>& items) {
  for (const MenuItemRes& item : items) {
    if (item.IsSeparator()) {
      menu->addSeparator();
    } else if (item.IsPopup()) {
      AddItems(menu->addMenu(QString::fromUtf8(item.text)), item.popup);
    } else {
      menu->addAction(QString::fromUtf8(item.text))->setData(item.id);
    }
  }
}

}  // namespace

unsigned FastGoEntryId(int index) { return ID_FASTGO_FIRST + static_cast<unsigned>(index); }

CFastGoButton::CFastGoButton(QWidget* parent) : CKvMenuButton(parent) {}

CFastGoButton::~CFastGoButton() { delete m_pMenu; }

// Stops at the first empty value, so a gap in the stored values ends the list there.
void CFastGoButton::LoadList() {
  m_arrNames.clear();
  m_arrIds.clear();
  for (int i = 0; i < kMaxEntries; ++i) {
    const QString name = CProfile::GetString(kFastGoSection, ValueName(i));
    if (name.isEmpty()) break;
    m_arrNames.append(name);
    m_arrIds.push_back(static_cast<quint16>(FastGoEntryId(i)));
  }
}

void CFastGoButton::SaveList() const {
  const int count = static_cast<int>(std::min<qsizetype>(m_arrNames.size(), kMaxEntries));
  for (int i = 0; i < count; ++i) CProfile::WriteString(kFastGoSection, ValueName(i), m_arrNames[i]);
  // Values beyond the list are cleared so that the next start loads exactly this list.
  for (int i = count; i < kMaxEntries; ++i) CProfile::WriteString(kFastGoSection, ValueName(i), QString());
}

bool CFastGoButton::Contains(const QString& folder) const { return m_arrNames.contains(folder, Qt::CaseSensitive); }

bool CFastGoButton::AddFolder(const QString& folder) {
  // An empty entry would end the stored list at its place; entries past the limit could never
  // be chosen or stored.
  if (folder.isEmpty() || Contains(folder) || m_arrNames.size() >= kMaxEntries) return false;
  // The id is taken from the size before the append, so entry n gets ID_FASTGO_FIRST + n, the same
  // id LoadList gives it after a restart.
  m_arrIds.push_back(static_cast<quint16>(FastGoEntryId(static_cast<int>(m_arrNames.size()))));
  m_arrNames.append(folder);
  return true;
}

QMenu* CFastGoButton::BuildMenu() {
  delete m_pMenu;
  m_pMenu = nullptr;
  const MenuRes* res = FindMenuRes(IDR_FASTGO_MENU);
  // A missing resource, one without items, or one whose first item is not a popup yields no menu;
  // m_pMenu is then null.
  if (!res || res->items.empty() || !res->items.front().IsPopup()) return nullptr;
  m_pMenu = new QMenu(this);
  AddItems(m_pMenu, res->items.front().popup);
  for (int i = 0; i < m_arrNames.size() && i < static_cast<int>(m_arrIds.size()); ++i) {
    // "&" would otherwise mark a shortcut letter and vanish from the folder's name.
    QString text = m_arrNames[i];
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto* action = new QAction(text, m_pMenu);
    action->setData(static_cast<unsigned>(m_arrIds[static_cast<size_t>(i)]));
    const QList<QAction*> actions = m_pMenu->actions();
    // Each folder goes in before the action then at position i + 3, so the first three resource
    // actions stay on top and the folders follow in list order; if the menu has fewer actions, the
    // folder is appended at the end.
    m_pMenu->insertAction(i + 3 < actions.size() ? actions[i + 3] : nullptr, action);
  }
  return m_pMenu;
}

void CFastGoButton::OnShowMenu() {
  // Rebuilt on every press so that folders added since the last press appear; the result may be
  // null.
  m_hMenu = BuildMenu();
  CKvMenuButton::OnShowMenu();
}
