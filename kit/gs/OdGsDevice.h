#pragma once

#include <memory>
#include <vector>

#include <QImage>

#include "kit/base/OdAciPalette.h"
#include "kit/base/OdRxDictionary.h"
#include "kit/gs/OdGsView.h"

class QPainter;

// A frame that takes longer than this to draw whole no longer follows a turning wheel: a window
// then shows stand-ins while the wheel turns (OdGsDevice::setStandInFrames).
constexpr double kGsInteractiveFrameMs = 50;

// Where a screen device presents its frame: the window's painter while it paints. The window
// sets it for the length of its paint handler; outside that the device only renders.
class OdGsWindowTarget : public OdRxObject {
public:
  QPainter* painter() const { return m_pPainter; }
  void setPainter(QPainter* painter) { m_pPainter = painter; }

private:
  QPainter* m_pPainter = nullptr;
};
using OdGsWindowTargetPtr = OdSmartPtr<OdGsWindowTarget>;

// A graphics device: views drawn in order into a frame of the size of its device rectangle.
class OdGsDevice : public OdRxObject {
public:
  OdGsDevice();
  ~OdGsDevice() override;

  // Named properties: "WindowHWND" (the window target of a screen device), "RasterImage" (the
  // last rendering of a bitmap device).
  virtual OdRxDictionaryPtr properties() { return m_properties; }

  virtual void setBackgroundColor(ODCOLORREF color);
  virtual ODCOLORREF getBackgroundColor() const { return m_background; }
  // Copies up to 256 entries; missing ones come from the dark palette.
  virtual void setLogicalPalette(const ODCOLORREF* palette, int numColors);
  virtual const ODCOLORREF* getLogicalPalette(int& numColors) const;

  virtual OdGsViewPtr createView() const;
  virtual void addView(const OdGsViewPtr& view);
  virtual void insertView(int index, const OdGsViewPtr& view);
  virtual bool eraseView(const OdGsViewPtr& view);
  virtual void eraseAllViews();
  virtual int numViews() const { return int(m_views.size()); }
  // Null beyond the count.
  virtual OdGsView* viewAt(int index) const;

  virtual void onSize(const OdGsDCRect& rect);
  virtual void getSize(OdGsDCRect& rect) const { rect = m_rect; }
  // Renders what changed and presents it; a rectangle limits the presentation (not the render).
  virtual void update(const OdGsDCRect* rect = nullptr);
  // The next update renders again.
  virtual void invalidate() { m_frameValid = false; }

  // The last rendered frame (device rectangle normalised, top row first).
  virtual const QImage& frame() const { return m_frame; }
  // Renders now into the frame.
  virtual void render();
  // Number of renders so far (a cached frame is presented without one).
  virtual long renderCount() const { return m_renderCount; }
  // Draws the background and the views straight into a painter whose coordinates are device
  // pixels (vector output: printers, previews).
  void renderTo(QPainter& painter);
  // The part `window` (device pixels) of one rendering of the whole output: windows side by side
  // join without a seam, and one window over the whole output is that rendering. Null when the
  // window is too large.
  QImage renderWindow(const QRect& window);
  // Threads a render draws its bands of rows on: 0 all cores (the calling thread alone for a few
  // thousand primitives), 1 the calling thread alone.
  void setRenderThreads(unsigned threads) { m_threads = threads; }
  // Pixels the last render drew afresh: the whole frame, or only the band a pan uncovered.
  long long lastDrawnPixels() const { return m_drawnPixels; }

  // While on, a render after the views were only zoomed or moved shows the last frame drawn whole,
  // scaled and moved to where the views now put it, in place of drawing them: a window turning its
  // wheel over a drawing whose frames take long answers at once, and asks for the true frame when
  // the wheel rests by turning this off (the next update then draws whole). What is uncovered shows
  // the background until then. Anything else that changed (colours, layers, the size, a twist)
  // draws whole as ever.
  virtual void setStandInFrames(bool on);
  virtual bool standInFrames() const { return m_standIns; }
  // The frame shown is such a stand-in, not the views' true picture.
  virtual bool isStandInFrame() const { return !m_standInBase.isNull(); }
  // How long the last render that drew the whole frame took (ms; 0 before the first).
  virtual double lastWholeFrameMs() const { return m_wholeMs; }

protected:
  virtual void present(const OdGsDCRect* rect);

  OdRxDictionaryPtr m_properties = OdRxDictionary::createObject();

private:
  struct PanState;
  // Clears `area` of the frame to the background and draws the views over it, in bands on several
  // threads.
  void drawArea(const QRect& area, const QPointF& origin);
  // After a pure pan by whole pixels, moves the old pixels and draws only what was uncovered.
  bool reusePannedFrame(const PanState& before, const PanState& now, const QPointF& origin);
  // The stand-in for `now` made of the last frame drawn whole, when only the views' scale and
  // place changed since; false (nothing done) otherwise.
  bool showStandIn(const std::shared_ptr<PanState>& last, const PanState& now, const QPointF& origin);

  std::vector<OdGsViewPtr> m_views;
  OdGsDCRect m_rect;
  ODCOLORREF m_background = 0;
  ODCOLORREF m_palette[256];
  QImage m_frame;
  bool m_frameValid = false;
  long m_renderCount = 0;
  unsigned m_threads = 0;
  long long m_drawnPixels = 0;
  std::shared_ptr<PanState> m_lastState;
  bool m_standIns = false;
  double m_wholeMs = 0;
  // While a stand-in shows: the frame drawn whole it was made of, and what that frame showed.
  QImage m_standInBase;
  std::shared_ptr<PanState> m_standInState;
};
using OdGsDevicePtr = OdSmartPtr<OdGsDevice>;

// The screen device: presents into the window target held in its "WindowHWND" property. With a
// target in "WindowHDC" (a printer's or a preview's painter) it draws its views straight into
// that painter instead, as vectors.
class OdGsScreenDevice : public OdGsDevice {
public:
  void update(const OdGsDCRect* rect = nullptr) override;

protected:
  void present(const OdGsDCRect* rect) override;
};

// The bitmap device: each update leaves the rendering in its "RasterImage" property. The property
// exists from the start (null until a rendering succeeds), which is how callers tell a bitmap
// device from a screen device.
class OdGsBitmapDevice : public OdGsDevice {
public:
  OdGsBitmapDevice();

protected:
  void present(const OdGsDCRect* rect) override;
};
