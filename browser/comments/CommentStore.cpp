#include "browser/comments/CommentStore.h"

void CCommentStore::SwitchTo(const QString& folder) {
  Save();
  if (folder.isEmpty()) return;
  Load(folder);
}

bool CCommentStore::Save() {
  if (!IsModified() || m_folder.isEmpty()) return true;
  CommentMap merged;
  // Only what changed here is written: another instance's comments saved meanwhile stay.
  if (!SaveCommentChanges(m_folder, m_loaded, m_comments, &merged)) return false;
  m_comments = merged;
  m_loaded = std::move(merged);
  return true;
}

void CCommentStore::Load(const QString& folder) {
  m_folder = folder;
  // A file that cannot be read is left alone: the comments are then not written back.
  if (!LoadCommentFile(folder, m_comments, &m_facts)) m_folder.clear();
  m_loaded = m_comments;
}

QString CCommentStore::Comment(const QString& name) const { return m_comments.value(name); }

void CCommentStore::SetComment(const QString& name, const QString& comment) { m_comments.insert(name, comment); }
