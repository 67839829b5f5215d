#pragma once

#include <QString>
#include <vector>

#include "fw/CmdTarget.h"

class CView;
class CDocTemplate;

// A document: what its views show. Its title appears in the frame's window text.
class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
public:
  CDocument();
  ~CDocument() override;

  virtual bool OnNewDocument();
  // The framework's step: the file must be readable; when it is not, the user is told which file
  // and why. The program's documents store nothing.
  virtual bool OnOpenDocument(const QString& pathName);
  // What the user is told when a file cannot be opened: its path, then why.
  static QString OpenFailureText(const QString& pathName);
  virtual void DeleteContents() {}

  const QString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const QString& title);
  const QString& GetPathName() const { return m_strPathName; }
  void SetPathName(const QString& path, bool addToTitle = true);

  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& Views() const { return m_views; }
  void UpdateAllViews(CView* sender, long hint = 0, CObject* hintObject = nullptr);

  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }
  bool IsModified() const { return m_bModified; }
  void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

  // The frames of its views rebuild their window text.
  void UpdateFrameCounts();

  CDocTemplate* m_pDocTemplate = nullptr;

private:
  QString m_strTitle;
  QString m_strPathName;
  std::vector<CView*> m_views;
  bool m_bModified = false;
};
