#pragma once

#include <QString>
#include <QStringList>

#include "fw/Document.h"
#include "viewer/FileKinds.h"
#include "viewer/ViewerHost.h"

// The one document of the frame's three views: the names the file list shows for the current
// folder and which one is current, so that the viewers step to the previous or next file of their
// family. Names keep their real case (file names are case-sensitive here); matching against an
// extension set upper-cases the name, so set entries are upper-case (".DWG").
class CTessaryDoc : public CDocument, public IViewerFileList {
  DECLARE_DYNCREATE(CTessaryDoc)
public:
  CTessaryDoc();

  bool OnNewDocument() override;
  bool OnOpenDocument(const QString& pathName) override;

  bool MatchesExtension(const QStringList& extensions, const QString& name) const override;
  bool GetPrevFile(const QStringList& extensions, const QString& folder, QString& path) override;
  bool GetNextFile(const QStringList& extensions, const QString& folder, QString& path) override;
  const QStringList& FileNames() const override { return m_arrNames; }
  int CurrentFileIndex() const override { return m_nCurIndex; }

  QStringList m_arrNames;
  int m_nCurIndex = -1;

private:
  QString BuildPath(const QString& folder, int index) const;
};

// The title the file window shows for the document.
QString TessaryDocumentTitle();
