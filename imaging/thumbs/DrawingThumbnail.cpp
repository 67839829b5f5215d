/*
 * Reads a DWG or DXF file into a kit database, loads its external references, and renders the
 * active layout into a white bitmap zoomed to its extents. ReadDrawing chooses the reader from the
 * file's first bytes. RenderDrawingThumbnail gives the stop flag to the host and the drawing
 * context, and also checks it between steps, so a stop at any point gives a null image.
 */
#include "imaging/thumbs/DrawingThumbnail.h"

#include <exception>
#include <string_view>

#include "imaging/ImageFile.h"
#include "kit/base/OdAciPalette.h"
#include "kit/base/OdError.h"
#include "kit/base/OdMemoryStream.h"
#include "kit/dxf/DxfReader.h"
#include "kit/gs/GsViewPE.h"
#include "kit/gs/OdGiContextForDbDatabase.h"
#include "kit/gs/OdGsLayoutHelper.h"
#include "kit/services/OdDbExternalReferences.h"
#include "kit/services/OdDbHostAppServices.h"

namespace {

// A null flag means the work is never stopped.
bool Stopped(const std::atomic<bool>* stop) { return stop && stop->load(); }

OdDbDatabasePtr ReadDrawing(const QByteArray& data, OdDbHostAppServices* host) {
  // Data starting with "AC10" goes to the DWG reader; anything else is parsed as DXF text.
  if (data.startsWith("AC10")) {
    // DWG through the kit's reader table, so this library needs no DWG reader header.
    auto stream = OdMemoryStream::createFrom(data.constData(), size_t(data.size()));
    return host->readFile(stream.get());
  }
  return odReadDxfData(std::string_view(data.constData(), size_t(data.size())), host);
}

}  // namespace

// Unlike the thumbnail path, failures here propagate as exceptions, and a null database from the
// reader is returned as is.
OdDbDatabasePtr ReadDrawingForPreview(const QString& path, OdDbHostAppServices* host, qint64 maxSize) {
  QByteArray data;
  if (!imaging::ReadWholeFile(path, data, nullptr, maxSize))
    throw OdError(eCantOpenFile, OdString::fromUtf8(path.toStdString()));
  OdDbDatabasePtr db = ReadDrawing(data, host);
  if (db) {
    db->setFilename(OdString::fromUtf8(path.toStdString()));
    odLoadExternalReferences(db.get(), host);
  }
  return db;
}

QImage RenderDrawingThumbnail(const QString& path, QSize size, const std::atomic<bool>* stop) {
  // An empty size yields a null image before any file is read.
  if (size.isEmpty()) return {};
  QByteArray data;
  if (!imaging::ReadWholeFile(path, data, nullptr, kDrawingThumbnailMaxFileSize)) return {};
  if (data.isEmpty() || Stopped(stop)) return {};
  try {
    // The kit's own lookup (files beside the drawing): no questions, nothing shared with the UI.
    OdDbHostAppServices host;
    host.setCancelFlag(stop);
    OdDbDatabasePtr db = ReadDrawing(data, &host);
    data = QByteArray();  // the database holds what it needs
    if (!db || Stopped(stop)) return {};
    db->setFilename(OdString::fromUtf8(path.toStdString()));
    odLoadExternalReferences(db.get(), &host);
    if (Stopped(stop)) return {};
    OdGiContextForDbDatabase context;
    context.setCancelFlag(stop);
    context.setDatabase(db.get());
    context.enableGsModel(true);
    OdGsDevicePtr device = OdSmartPtr<OdGsBitmapDevice>::createObject();
    device->setBackgroundColor(ODRGB(255, 255, 255));
    device->setLogicalPalette(odcmAcadLightPalette(), 256);
    OdGsLayoutHelperPtr helper = OdDbGsManager::setupActiveLayoutViews(device.get(), &context);
    if (!helper || helper->numViews() == 0) return {};
    // The device is sized to the requested picture, so the frame should come back at exactly that
    // size.
    helper->onSize(OdGsDCRect(0, size.width(), size.height(), 0));
    gsZoomExtents(helper->viewAt(0));
    if (Stopped(stop)) return {};
    helper->update();
    // A list cut short by a stop draws part of the drawing: never shown.
    if (Stopped(stop)) return {};
    QImage frame = helper->frame().convertToFormat(QImage::Format_RGB32);
    context.setDatabase(nullptr);
    // A frame of any other size is dropped rather than scaled.
    if (frame.size() != size) return {};
    return frame;
  } catch (const OdError&) {
    return {};
  } catch (const UserBreak&) {
    return {};
  } catch (const std::exception&) {
    return {};
  }
}
