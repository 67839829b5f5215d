#pragma once

#include <QString>

#include "browser/comments/CommentFile.h"

// The comments of one folder held in memory: loaded when a folder is shown, written back to the
// folder they came from when the user leaves it, refreshes or quits, and only when they differ
// from what was loaded, so that merely looking at files never creates a comment file.
class CCommentStore {
public:
  // Writes the held comments when changed, then holds the folder's. An empty folder keeps what
  // is held (nothing to load from).
  void SwitchTo(const QString& folder);
  // Writes the held comments to their folder when one changed; true when nothing had to be written
  // or the write succeeded. A failed write keeps the changes for the next try.
  bool Save();
  // Replaces the held comments by the folder's file, dropping unsaved changes.
  void Load(const QString& folder);

  // The comment of a name; empty when there is none (never adds an entry).
  QString Comment(const QString& name) const;
  bool HasComment(const QString& name) const { return m_comments.contains(name); }
  void SetComment(const QString& name, const QString& comment);

  const QString& Folder() const { return m_folder; }
  const CommentMap& Comments() const { return m_comments; }
  // Edited in place by the file list; compared with the loaded state when saved.
  CommentMap& Map() { return m_comments; }
  bool IsModified() const { return m_comments != m_loaded; }
  // How the last loaded file was: its code page and the comments cut for showing.
  const CommentFileFacts& Facts() const { return m_facts; }

private:
  QString m_folder;
  CommentMap m_comments;
  CommentMap m_loaded;  // as last read or written
  CommentFileFacts m_facts;
};
