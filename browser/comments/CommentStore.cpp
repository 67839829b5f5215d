#include "browser/comments/CommentStore.h"

void CCommentStore::SwitchTo(const QString& folder) {
  Save();
  if (folder.isEmpty()) return;
  Load(folder);
}

bool CCommentStore::Save() {
  if (!IsModified() || m_folder.isEmpty()) return true;
  if (!SaveCommentFile(m_folder, m_comments)) return false;
  m_loaded = m_comments;
  return true;
}

void CCommentStore::Load(const QString& folder) {
  m_folder = folder;
  // A file that cannot be read is left alone: the comments are then not written back.
  if (!LoadCommentFile(folder, m_comments)) m_folder.clear();
  m_loaded = m_comments;
}

QString CCommentStore::Comment(const QString& name) const { return m_comments.value(name); }

void CCommentStore::SetComment(const QString& name, const QString& comment) { m_comments.insert(name, comment); }
