#include "viewer/print/DrawingPrint.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPrinter>
#include <QTransform>

#include "fw/Profile.h"
#include "kit/base/OdAciPalette.h"
#include "kit/base/RxModule.h"
#include "kit/db/OdDbLayout.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/db/OdDbViewport.h"
#include "kit/gs/GsModule.h"
#include "kit/gs/GsViewPE.h"
#include "kit/gs/OdGsLayoutHelper.h"
#include "viewer/print/PlotFit.h"
#include "viewer/print/PrintTileRenderer.h"
#include "viewer/print/PrinterMetricsQt.h"

namespace {

constexpr int kTileSize = 1000;

OdSmartPtr<OdGsModule> gsModule(const char16_t* name) {
  return OdSmartPtr<OdGsModule>(dynamic_cast<OdGsModule*>(odrxDynamicLinker()->loadModule(name, true).get()));
}

// The view on screen goes into the drawing's active viewport, so that "Display" plots it.
void storeScreenView(OdDbDatabase& db, OdGsDevice* screen) {
  if (!screen || screen->numViews() == 0) return;
  OdDbObjectPtr target;
  if (db.getTILEMODE()) {
    if (auto table = db.getViewportTableId().openAs<OdDbViewportTable>())
      target = table->getActiveViewportId().openObject(OdDb::kForWrite);
  } else if (auto layout = db.currentLayoutId().openAs<OdDbLayout>()) {
    target = layout->overallVportId().openObject(OdDb::kForWrite);
  }
  if (!target) return;
  OdGsView* view = screen->viewAt(0);
  OdAbstractViewPEPtr from = odAbstractViewPE(view);
  // A pan moves the view's centre, not its target: the target stays the origin of the display
  // coordinates in which the drawing's plot window is given.
  OdGePoint3d* storedTarget = nullptr;
  OdGePoint2d* storedCentre = nullptr;
  OdGeVector3d* storedDirection = nullptr;
  if (auto* vport = dynamic_cast<OdDbViewportTableRecord*>(target.get()))
    storedTarget = &vport->target, storedCentre = &vport->centerPoint, storedDirection = &vport->viewDirection;
  else if (auto* viewport = dynamic_cast<OdDbViewport*>(target.get()))
    storedTarget = &viewport->viewTarget, storedCentre = &viewport->viewCenter,
    storedDirection = &viewport->viewDirection;
  const OdGePoint3d keptTarget = storedTarget ? *storedTarget : OdGePoint3d();
  const OdGeVector3d keptDirection = storedDirection ? storedDirection->normal() : OdGeVector3d();
  OdAbstractViewPEPtr to = odDbAbstractViewPE(target.get());
  to->setView(target.get(), from->target(view), from->direction(view), from->upVector(view), from->fieldWidth(view),
              from->fieldHeight(view), from->isPerspective(view));
  if (storedTarget && storedDirection->normal().isEqualTo(keptDirection)) {
    const OdGeMatrix3d eye = to->eyeToWorld(target.get());
    OdGePoint3d origin;
    OdGeVector3d x, y, z;
    eye.getCoordSystem(origin, x, y, z);
    const OdGeVector3d shift = from->target(view) - keptTarget;
    *storedTarget = keptTarget;
    *storedCentre = OdGePoint2d(shift.dotProduct(x.normal()), shift.dotProduct(y.normal()));
  }
}

bool makePrinterDevice(DrawingPrintJob& job, bool& bitmap) {
  OdGsDevicePtr device;
  OdSmartPtr<OdGsModule> bitmapModule = gsModule(u"WinOpenGL.gs");
  if (bitmap && bitmapModule) {
    device = bitmapModule->createBitmapDevice();
  } else {
    bitmap = false;
    if (OdSmartPtr<OdGsModule> gdi = gsModule(u"WinGDI.gs")) device = gdi->createDevice();
  }
  if (!device) return false;
  // Plotting colours go on before the views are set up: the layout's sheet takes its shade from
  // the background the device has then.
  device->setLogicalPalette(odcmAcadLightPalette(), 256);
  device->setBackgroundColor(0xFFFFFF);
  job.context->enableGsModel(true);
  // The table goes in before the views are set up: their display lists are made with it.
  if (job.preparePlotStyles) job.preparePlotStyles(nullptr, true);
  OdGsLayoutHelperPtr helper = job.layoutId.isNull()
                                   ? OdDbGsManager::setupActiveLayoutViews(device.get(), job.context)
                                   : OdDbGsManager::setupLayoutViews(job.layoutId, device.get(), job.context);
  if (!helper) return false;
  *job.printerDevice = OdGsDevicePtr(helper.get());
  (*job.printerDevice)->setLogicalPalette(odcmAcadLightPalette(), 256);
  (*job.printerDevice)->setBackgroundColor(0xFFFFFF);
  return true;
}

PlotViewData readViewObject(const OdRxObject* object) {
  OdAbstractViewPEPtr pe = odAbstractViewPE(object);
  PlotViewData v;
  v.target = pe->target(object);
  v.direction = pe->direction(object);
  v.upVector = pe->upVector(object);
  v.fieldWidth = pe->fieldWidth(object);
  v.fieldHeight = pe->fieldHeight(object);
  v.perspective = pe->isPerspective(object);
  v.eyeToWorld = pe->eyeToWorld(object);
  v.worldToEye = pe->worldToEye(object);
  v.hasExtents = pe->viewExtents(object, v.extents);
  // A view record keeps its target apart from its centre; a device's own view (a sheet never shown)
  // has its display coordinates on the world's.
  if (auto* view = dynamic_cast<const OdDbViewTableRecord*>(object))
    v.viewTarget = view->target;
  else if (auto* vport = dynamic_cast<const OdDbViewportTableRecord*>(object))
    v.viewTarget = vport->target;
  else if (auto* viewport = dynamic_cast<const OdDbViewport*>(object))
    v.viewTarget = viewport->viewTarget;
  return v;
}

// The object whose view is plotted: the named view, the active tiled viewport or the paper viewport.
OdDbObjectPtr viewObject(OdDbDatabase& db, const OdDbLayout& layout, bool model) {
  if (layout.plotType() == OdDbPlotSettings::kView) {
    auto table = db.getViewTableId().safeOpenAs<OdDbViewTable>();
    OdDbObjectId id = table->getAt(layout.getPlotViewName());
    if (id.isNull()) throw OdError(eKeyNotFound, layout.getPlotViewName());
    return id.safeOpenObject();
  }
  if (model) return db.getViewportTableId().safeOpenAs<OdDbViewportTable>()->getActiveViewportId().safeOpenObject();
  // A layout that was never shown has no viewport of its own yet: the sheet's view stands in.
  if (layout.overallVportId().isNull()) return OdDbObjectPtr();
  return layout.overallVportId().safeOpenObject();
}

PlotFitInput readPlotSettings(const OdDbLayout& layout) {
  PlotFitInput in;
  in.scaleToFit = layout.useStandardScale() && layout.stdScaleType() == OdDbPlotSettings::kScaleToFit;
  in.centred = layout.plotCentered();
  in.metric = layout.plotPaperUnits() != OdDbPlotSettings::kInches;
  layout.getPlotOrigin(in.offsetX, in.offsetY);
  in.imageOriginX = layout.getPaperImageOrigin().x;
  in.imageOriginY = layout.getPaperImageOrigin().y;
  layout.getPlotPaperMargins(in.marginLeft, in.marginBottom, in.marginRight, in.marginTop);
  in.plotType = layout.plotType();
  in.rotation = layout.plotRotation();
  if (layout.useStandardScale()) {
    in.scale = layout.getStdScale();
  } else {
    double n = 1, d = 1;
    layout.getCustomPrintScale(n, d);
    in.scale = d != 0 ? n / d : 1;
  }
  layout.getPlotWindowArea(in.windowXMin, in.windowYMin, in.windowXMax, in.windowYMax);
  return in;
}

// The extents of what a view draws (its sheet left out), in the eye coordinates of the view object.
bool drawnExtents(const OdGsView& view, const OdGeMatrix3d& worldToEye, OdGeExtents3d& eye) {
  OdGeExtents3d world;
  for (const GsDisplayListPtr& list : view.contents())
    if (list) world.addExt(list->extents());
  if (!world.isValidExtents()) return false;
  eye = OdGeExtents3d();
  for (int i = 0; i < 8; ++i) {
    const OdGePoint3d corner((i & 1) ? world.maxPoint().x : world.minPoint().x,
                             (i & 2) ? world.maxPoint().y : world.minPoint().y,
                             (i & 4) ? world.maxPoint().z : world.minPoint().z);
    eye.addPoint(worldToEye.transform(corner));
  }
  return eye.isValidExtents();
}

// How many of the painter's pixels one printer pixel covers: its world scale when that is the
// same along both axes, else 1 (the painter then maps the printer's pixels itself).
double outputZoom(const QPainter& painter) {
  const QTransform t = painter.transform();
  if (t.type() > QTransform::TxScale) return 1;
  const double x = t.m11(), y = t.m22();
  if (!(x > 0) || !std::isfinite(x) || std::fabs(x - y) > 1e-9 * x) return 1;
  return std::clamp(x, 1e-4, 1e4);
}

PlotRect scaledRect(const PlotRect& r, double zoom) {
  return {PlotTrunc(std::floor(r.left * zoom)), PlotTrunc(std::floor(r.top * zoom)), PlotTrunc(std::ceil(r.right * zoom)),
          PlotTrunc(std::ceil(r.bottom * zoom))};
}

QRect scaled(const PlotRect& r, double zoom) {
  const PlotRect s = scaledRect(r, zoom);
  return QRect(int(s.left), int(s.top), int(s.right - s.left), int(s.bottom - s.top));
}

OdGsDCRect scaled(const OdGsDCRect& r, double zoom) {
  if (zoom == 1) return r;
  auto at = [zoom](long v) { return PlotTrunc(std::round(double(v) * zoom)); };
  return OdGsDCRect(OdGsDCPoint{at(r.min.x), at(r.min.y)}, OdGsDCPoint{at(r.max.x), at(r.max.y)});
}

}  // namespace

bool PrintViaBitmapDevice() {
  return CProfile::GetInt(QStringLiteral("options"), QStringLiteral("Print/Preview via bitmap device"), 1) != 0;
}

bool PrintDrawing(QPainter& painter, DrawingPrintJob& job) {
  if (!job.db || !job.context || !job.printerDevice || !job.printer) return false;
  storeScreenView(*job.db, job.screenDevice);

  bool bitmap = job.bitmapPath < 0 ? PrintViaBitmapDevice() : job.bitmapPath != 0;
  if (!*job.printerDevice) {
    if (!makePrinterDevice(job, bitmap)) return false;
  } else {
    bitmap = (*job.printerDevice)->properties()->has(u"RasterImage");
  }
  OdGsDevice* device = job.printerDevice->get();
  auto* helper = dynamic_cast<OdGsLayoutHelper*>(device);
  if (!helper || device->numViews() == 0) return true;

  PlotFitInput in;
  const bool model = dynamic_cast<OdGsModelLayoutHelper*>(device) != nullptr;
  OdDbLayoutPtr layout = helper->layoutId().safeOpenAs<OdDbLayout>();
  in = readPlotSettings(*layout);
  in.printer = PrinterMetricsOf(*job.printer);
  // Only a paper the layout names says which way round the sheet goes; a layout made up for a
  // drawing that stores none keeps the printer's page as it is.
  double paperWidth = 0, paperHeight = 0;
  if (!layout->getCanonicalMediaName().isEmpty()) layout->getPlotPaperSize(paperWidth, paperHeight);
  in.pageTurn = PlotPageTurn(in.printer, paperWidth, paperHeight);
  // The painter may show the printer's pixels larger or smaller (a preview at its own scale): the
  // plot is then drawn in the painter's pixels, not drawn at the printer's and shrunk.
  const double zoom = outputZoom(painter);
  // Lineweights print at their real width on every view; without them, lines are one pixel.
  const bool lineweights = layout->printLineweights() || layout->showPlotStyles();
  const double lwScale =
      lineweights ? std::max(in.printer.pixelsPerInchX, in.printer.pixelsPerInchY) / 25.4 * 0.01 * zoom : 0;
  for (int i = 0; i < device->numViews(); ++i) device->viewAt(i)->setLineweightToDeviceScale(lwScale);

  const OdGePoint2d limMin = model ? job.db->getLIMMIN() : layout->limMin();
  const OdGePoint2d limMax = model ? job.db->getLIMMAX() : layout->limMax();
  in.limMinX = limMin.x, in.limMinY = limMin.y, in.limMaxX = limMax.x, in.limMaxY = limMax.y;
  OdDbObjectPtr object = viewObject(*job.db, *layout, model);
  in.view = object ? readViewObject(object.get()) : readViewObject(device->viewAt(0));
  // Extents are what the device draws, not the stored $EXTMIN/$EXTMAX (or $PEXTMIN/$PEXTMAX),
  // which may be missing, inverted or stale, and which are model space for a paper viewport.
  in.view.hasExtents = drawnExtents(*device->viewAt(0), in.view.worldToEye, in.view.extents);

  const PlotFitResult fit = ComputePlotFit(in);
  OdGsView* view = device->viewAt(0);
  view->setView(fit.position, fit.target, fit.upVector, fit.fieldWidth, fit.fieldHeight,
                fit.perspective ? OdGsView::kPerspective : OdGsView::kParallel);
  view->setViewport(OdGePoint2d(0, 0), OdGePoint2d(1, 1));
  // The plot is drawn upright into its frame, in the painter's pixels; the painter turns the
  // frame onto the page.
  const PlotAffine& a = fit.pageFromFrame;
  struct Saved {
    QPainter& p;
    explicit Saved(QPainter& painter) : p(painter) { p.save(); }
    ~Saved() { p.restore(); }
  } saved(painter);
  QTransform frame = QTransform::fromScale(1 / zoom, 1 / zoom) * QTransform(a.m11, a.m12, a.m21, a.m22, a.dx, a.dy) *
                     painter.transform();
  // Whole pixels of the output: thin lines then land on the same pixels in every tile.
  frame = QTransform(frame.m11(), frame.m12(), frame.m21(), frame.m22(), std::round(frame.dx()), std::round(frame.dy()));
  painter.setTransform(frame);
  const QRect clip = scaled(fit.clip, zoom);
  painter.setClipRect(clip, Qt::IntersectClip);
  // What the painter's device can show of the frame: only that is drawn.
  QRect visible = clip;
  if (const QPaintDevice* target = painter.device())
    visible &= frame.inverted().mapRect(QRectF(0, 0, target->width(), target->height())).toAlignedRect();

  const OdGsDCRect r = scaled(fit.deviceRect, zoom);
  if (!bitmap) {
    OdGsWindowTargetPtr target = OdGsWindowTargetPtr::createObject();
    target->setPainter(&painter);
    device->onSize(r);
    device->properties()->putAt(u"WindowHDC", OdRxObjectPtr(target.get()));
    device->update();
    // The painter lives only for this page.
    target->setPainter(nullptr);
    device->properties()->remove(u"WindowHDC");
  } else {
    job.stopped = !PrintDeviceInTiles(painter, r.min.x, r.max.y, r.max.x, r.min.y, device, kTileSize, kTileSize,
                                      job.progress, &visible);
  }
  return true;
}
