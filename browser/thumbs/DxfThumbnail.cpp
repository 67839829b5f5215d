/*
 * Renders a DXF thumbnail by reading the whole file into memory, parsing it with the drawing kit
 * and drawing the active layout into an off-screen bitmap device. The stop flag is checked after
 * the read, after parsing and before the final update, and every failure, including any caught
 * exception, gives a null image.
 */
#include "browser/thumbs/DxfThumbnail.h"

#include <QFile>
#include <exception>
#include <string_view>

#include "kit/base/OdAciPalette.h"
#include "kit/base/OdError.h"
#include "kit/dxf/DxfReader.h"
#include "kit/gs/GsViewPE.h"
#include "kit/gs/OdGiContextForDbDatabase.h"
#include "kit/gs/OdGsLayoutHelper.h"
#include "kit/services/OdDbHostAppServices.h"

namespace {
bool Stopped(const std::atomic<bool>* stop) { return stop && stop->load(); }
}  // namespace

QImage RenderDxfThumbnail(const QString& path, QSize size, const std::atomic<bool>* stop) {
  if (size.isEmpty()) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kDxfThumbnailMaxFileSize) return {};
  const QByteArray data = file.readAll();
  file.close();
  if (data.isEmpty() || Stopped(stop)) return {};
  try {
    // The kit's own lookup (files beside the drawing): no questions, nothing shared with the UI.
    OdDbHostAppServices host;
    OdDbDatabasePtr db = odReadDxfData(std::string_view(data.constData(), size_t(data.size())), &host);
    if (!db || Stopped(stop)) return {};
    OdGiContextForDbDatabase context;
    context.setDatabase(db.get());
    context.enableGsModel(true);
    OdGsDevicePtr device = OdSmartPtr<OdGsBitmapDevice>::createObject();
    device->setBackgroundColor(ODRGB(255, 255, 255));
    device->setLogicalPalette(odcmAcadLightPalette(), 256);
    OdGsLayoutHelperPtr helper = OdDbGsManager::setupActiveLayoutViews(device.get(), &context);
    // A layout with no views leaves nothing to zoom; view 0 is the one fitted to the extents.
    if (!helper || helper->numViews() == 0) return {};
    helper->onSize(OdGsDCRect(0, size.width(), size.height(), 0));
    gsZoomExtents(helper->viewAt(0));
    if (Stopped(stop)) return {};
    helper->update();
    QImage frame = helper->frame().convertToFormat(QImage::Format_RGB32);
    context.setDatabase(nullptr);
    // A frame of any other size counts as failure, so a non-null result always has exactly the
    // requested size.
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
