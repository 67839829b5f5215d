#pragma once

#include <QString>
#include <QStringList>

#include "fw/Document.h"

// The kind of file the main frame is asked to open.
enum FileKind { FILE_KIND_DWG = 0, FILE_KIND_DXF = 1, FILE_KIND_IMAGE = 2, FILE_KIND_3DS = 3 };

// Image type codes of the image loader and saver.
enum ImageType {
  IMAGE_TYPE_UNKNOWN = -1,
  IMAGE_TYPE_BMP = 0,
  IMAGE_TYPE_GIF = 1,
  IMAGE_TYPE_JPG = 2,
  IMAGE_TYPE_PNG = 3,
  IMAGE_TYPE_ICO = 4,
  IMAGE_TYPE_TIF = 5,
  IMAGE_TYPE_TGA = 6,
  IMAGE_TYPE_PCX = 7
};

// The text after the last "." of the path (the search does not stop at a folder separator);
// empty when there is no ".".
QString GetFileExt(const QString& path);
// Compared exactly: callers upper-case the extension first.
ImageType GetImageTypeFromExt(const QString& ext);

// The one document of the frame's three views: the names the file list shows for the current
// folder and which one is current, so that the viewers step to the previous or next file of their
// family. Names keep their real case (file names are case-sensitive here); matching against an
// extension set upper-cases the name, so set entries are upper-case (".DWG").
class CTessaryDoc : public CDocument {
  DECLARE_DYNCREATE(CTessaryDoc)
public:
  CTessaryDoc();

  bool OnNewDocument() override;
  bool OnOpenDocument(const QString& pathName) override;

  // True when the upper-cased name contains any entry of the set (entries compared as given).
  bool MatchesExtension(const QStringList& extensions, const QString& name) const;
  // Walks down (previous) or up (next) from the current index to the nearest matching name; on a
  // match builds folder + "/" (unless the folder ends with one) + name, makes it current, and
  // returns true. Otherwise nothing changes.
  bool GetPrevFile(const QStringList& extensions, const QString& folder, QString& path);
  bool GetNextFile(const QStringList& extensions, const QString& folder, QString& path);

  QStringList m_arrNames;
  int m_nCurIndex = -1;

private:
  QString BuildPath(const QString& folder, int index) const;
};

// The title the file window shows for the document.
QString TessaryDocumentTitle();
