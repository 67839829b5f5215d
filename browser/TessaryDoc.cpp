/*
 * Holds the names the file list shows for a folder, together with the index of the current one.
 * Viewers step backward or forward from that index to the nearest name matching an extension set.
 * A successful step moves the index and returns the folder joined with the name; a failed step
 * leaves both unchanged.
 */
#include "browser/TessaryDoc.h"

IMPLEMENT_DYNCREATE(CTessaryDoc, CDocument)

QString TessaryDocumentTitle() { return QString::fromUtf8("Velmora 아이티 파일뷰어 2.0"); }

CTessaryDoc::CTessaryDoc() = default;

bool CTessaryDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return false;
  SetTitle(TessaryDocumentTitle());
  return true;
}

bool CTessaryDoc::OnOpenDocument(const QString& pathName) { return CDocument::OnOpenDocument(pathName); }

bool CTessaryDoc::MatchesExtension(const QStringList& extensions, const QString& name) const {
  const QString upper = name.toUpper();
  for (const QString& ext : extensions)
    if (upper.contains(ext, Qt::CaseSensitive)) return true;
  return false;
}

QString CTessaryDoc::BuildPath(const QString& folder, int index) const {
  QString path = folder;
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path + m_arrNames.at(index);
}

bool CTessaryDoc::GetPrevFile(const QStringList& extensions, const QString& folder, QString& path) {
  int i = m_nCurIndex;
  // An index past the end is clamped, so the search starts at the last name; with -1 the loop
  // never runs and the result is false.
  if (i > m_arrNames.size()) i = static_cast<int>(m_arrNames.size());
  while (i > 0) {
    --i;
    if (MatchesExtension(extensions, m_arrNames.at(i))) {
      path = BuildPath(folder, i);
      m_nCurIndex = i;
      return true;
    }
  }
  return false;
}

bool CTessaryDoc::GetNextFile(const QStringList& extensions, const QString& folder, QString& path) {
  // Any index below -1 is treated as -1, so the search starts at name 0; e.g. names {a.dwg, b.txt,
  // c.dwg}, current 0, set {".DWG"}: 1 is skipped, and 2 is taken and becomes current.
  int i = m_nCurIndex < -1 ? -1 : m_nCurIndex;
  while (i < static_cast<int>(m_arrNames.size()) - 1) {
    ++i;
    if (MatchesExtension(extensions, m_arrNames.at(i))) {
      path = BuildPath(folder, i);
      m_nCurIndex = i;
      return true;
    }
  }
  return false;
}
