#include "browser/comments/CommentStore.h"

void CCommentStore::SwitchTo(const QString& folder) {
  Save();
  if (folder.isEmpty()) return;
  Load(folder);
}

bool CCommentStore::Save() {
  if (!m_bModified || m_folder.isEmpty()) return true;
  if (!SaveCommentFile(m_folder, m_comments)) return false;
  m_bModified = false;
  return true;
}

void CCommentStore::Load(const QString& folder) {
  m_folder = folder;
  m_bModified = false;
  LoadCommentFile(folder, m_comments);
}

QString CCommentStore::Comment(const QString& name) const { return m_comments.value(name); }

void CCommentStore::SetComment(const QString& name, const QString& comment) {
  auto it = m_comments.find(name);
  if (it != m_comments.end() && it.value() == comment) return;
  m_comments.insert(name, comment);
  m_bModified = true;
}
