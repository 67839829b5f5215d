#pragma once

#include <functional>
#include <memory>

#include "kit/db/OdDbObjectId.h"
#include "kit/gs/OdGiContextForDbDatabase.h"
#include "kit/gs/OdGsDevice.h"

// A device that wraps another one with the views of a layout; everything else is the wrapped
// device's (size, palette, properties, frame).
class OdGsLayoutHelper : public OdGsDevice {
public:
  OdGsLayoutHelper(const OdGsDevicePtr& device, const OdDbObjectId& layoutId);
  // Stops a worker started for these views: its ready hook belongs to their owner.
  ~OdGsLayoutHelper() override;

  OdGsDevicePtr underlyingDevice() const { return m_pDevice; }
  OdDbObjectId layoutId() const { return m_layoutId; }

  OdRxDictionaryPtr properties() override { return m_pDevice->properties(); }
  void setBackgroundColor(ODCOLORREF color) override { m_pDevice->setBackgroundColor(color); }
  ODCOLORREF getBackgroundColor() const override { return m_pDevice->getBackgroundColor(); }
  void setLogicalPalette(const ODCOLORREF* palette, int n) override { m_pDevice->setLogicalPalette(palette, n); }
  const ODCOLORREF* getLogicalPalette(int& n) const override { return m_pDevice->getLogicalPalette(n); }
  OdGsViewPtr createView() const override { return m_pDevice->createView(); }
  void addView(const OdGsViewPtr& view) override { m_pDevice->addView(view); }
  void insertView(int index, const OdGsViewPtr& view) override { m_pDevice->insertView(index, view); }
  bool eraseView(const OdGsViewPtr& view) override { return m_pDevice->eraseView(view); }
  void eraseAllViews() override { m_pDevice->eraseAllViews(); }
  int numViews() const override { return m_pDevice->numViews(); }
  OdGsView* viewAt(int index) const override { return m_pDevice->viewAt(index); }
  void onSize(const OdGsDCRect& rect) override { m_pDevice->onSize(rect); }
  void getSize(OdGsDCRect& rect) const override { m_pDevice->getSize(rect); }
  // Both first give every view lists whose curves are fine enough for its zoom.
  void update(const OdGsDCRect* rect = nullptr) override;
  void render() override;
  void invalidate() override { m_pDevice->invalidate(); }
  const QImage& frame() const override { return m_pDevice->frame(); }
  long renderCount() const override { return m_pDevice->renderCount(); }
  void setStandInFrames(bool on) override { m_pDevice->setStandInFrames(on); }
  bool standInFrames() const override { return m_pDevice->standInFrames(); }
  bool isStandInFrame() const override { return m_pDevice->isStandInFrame(); }
  double lastWholeFrameMs() const override { return m_pDevice->lastWholeFrameMs(); }

  // Where the views' lists come from; finer ones are asked for when a zoom makes chords visible.
  void setDrawingCache(std::shared_ptr<GsDrawingCache> cache) { m_cache = std::move(cache); }
  // A screen's frame does not wait for finer lists: they are made on a worker, the frame draws the
  // lists it has, and `ready` runs on that worker when a finer one can be had (the owner schedules
  // a repaint on its own thread). Without it (printing) every frame gets its finer lists first.
  void setFinerListsReady(std::function<void()> ready) { m_finerReady = std::move(ready); }
  // Gives every view lists whose curves are fine enough for its zoom. update() and render() do
  // it first; a caller that draws windows of the underlying device (print tiles) calls it itself.
  void refineCurves();

protected:
  OdGsDevicePtr m_pDevice;
  OdDbObjectId m_layoutId;
  std::shared_ptr<GsDrawingCache> m_cache;
  std::function<void()> m_finerReady;
};
using OdGsLayoutHelperPtr = OdSmartPtr<OdGsLayoutHelper>;

// The model layout: one view per tiled viewport of the active configuration.
class OdGsModelLayoutHelper : public OdGsLayoutHelper {
public:
  using OdGsLayoutHelper::OdGsLayoutHelper;
  // The view of the current tiled viewport (the first one).
  OdGsView* activeView() const { return viewAt(0); }
};
using OdGsModelLayoutHelperPtr = OdSmartPtr<OdGsModelLayoutHelper>;

// A paper layout: view 0 is the sheet with the paper-space entities, views 1..n show model space
// through the layout's viewports, each placed on its frame as the sheet view moves.
class OdGsPaperLayoutHelper : public OdGsLayoutHelper {
public:
  using OdGsLayoutHelper::OdGsLayoutHelper;
  OdGsView* overallView() const { return viewAt(0); }

  struct Frame {
    OdGePoint3d centre;  // paper coordinates
    double width = 0, height = 0;
    std::vector<OdGePoint2d> clip;  // paper coordinates; empty: the rectangle
  };
  // The frame of view i (1..n) on the sheet.
  void setFrame(int viewIndex, const Frame& frame);

  // Also gives the sheet the shade that goes with the new background.
  void setBackgroundColor(ODCOLORREF color) override;
  void update(const OdGsDCRect* rect = nullptr) override;
  void render() override;
  // Places views 1..n on their frames as seen through view 0.
  void placeViewports();

private:
  std::vector<Frame> m_frames;  // index = view index
};
using OdGsPaperLayoutHelperPtr = OdSmartPtr<OdGsPaperLayoutHelper>;

// The colour of a layout's paper sheet on a background: white on light ones (plotting), a shade
// lighter than the background on dark screens.
ODCOLORREF gsSheetColor(ODCOLORREF background);

// The database's side of the graphics system: views of a layout set up on a device.
namespace OdDbGsManager {
// The views of the active layout (model with TILEMODE on, else the current paper layout).
OdGsLayoutHelperPtr setupActiveLayoutViews(OdGsDevice* device, OdGiContextForDbDatabase* context);
// The views of a given layout; null when the id is no layout of the context's database.
OdGsLayoutHelperPtr setupLayoutViews(const OdDbObjectId& layoutId, OdGsDevice* device,
                                     OdGiContextForDbDatabase* context);
}  // namespace OdDbGsManager
