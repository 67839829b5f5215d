/*
 * Stores every PLOTSETTINGS field in plain members whose trailing numbers are their group codes,
 * each with a default for a fresh object. Getters read the members directly, while every setter
 * first calls assertWriteEnabled, so the object must be open for write before any change. Most
 * on/off options share one flags word: the boolean getters test a single bit and the boolean
 * setters go through setFlag, while setPlotLayoutFlags replaces the word whole. Three multi-value
 * setters are defined out of line, beside the layout's overall viewport lookup.
 */
#pragma once

#include "kit/db/OdDbObject.h"
#include "kit/ge/OdGeExtents3d.h"

// PLOTSETTINGS: how a layout or named page setup is plotted. Every field of the DXF object, with
// the kit's getters and setters; setters record the write in an open transaction (page setup's
// Cancel aborts it). Margins, paper size and plot origin are millimetres.
class OdDbPlotSettings : public OdDbObject {
  ODDB_DECLARE_MEMBERS(OdDbPlotSettings, kPlotSettings)
public:
  // Each enumerator's value is the integer its group holds: paper units in 72, rotation in 73,
  // plot type in 74, and the shade settings in 76 and 77.
  enum PlotPaperUnits { kInches = 0, kMillimeters = 1, kPixels = 2 };
  enum PlotRotation { k0degrees = 0, k90degrees = 1, k180degrees = 2, k270degrees = 3 };
  enum PlotType { kDisplay = 0, kExtents = 1, kLimits = 2, kView = 3, kWindow = 4, kLayout = 5 };
  // Only two scale types are named; the member, its getter and its setter use a plain int, so any
  // other stored value passes through unchanged.
  enum StdScaleType { kScaleToFit = 0, k1_1 = 16 };
  enum ShadePlotType { kAsDisplayed = 0, kWireframe = 1, kHidden = 2, kRendered = 3 };
  enum ShadePlotResLevel { kDraft = 0, kPreview = 1, kNormal = 2, kPresentation = 3, kMaximum = 4, kCustom = 5 };
  // Group 70 flags.
  enum Flags {
    // Each value is a single bit of the group 70 word, so several combine by or, and setFlag can
    // change one without touching the rest.
    kPlotViewportBorders = 1,
    kShowPlotStyles = 2,
    kPlotCentered = 4,
    kPlotHidden = 8,
    kUseStandardScale = 16,
    kPlotPlotStyles = 32,
    kScaleLineweights = 64,
    kPrintLineweights = 128,
    kDrawViewportsFirst = 512,
    // kModelType marks the model layout's settings; OdDbLayout::overallVportId tests it through
    // modelType() and returns a null id when it is set.
    kModelType = 1024,
    // These four bits have no named getter or setter here: they are read through plotLayoutFlags
    // and changed through setFlag or setPlotLayoutFlags.
    kUpdatePaper = 2048,
    kZoomToPaperOnUpdate = 4096,
    kInitializing = 8192,
    kPrevPlotInit = 16384
  };

  const OdString& getPlotSettingsName() const { return m_pageSetupName; }
  void setPlotSettingsName(const OdString& s) {
    assertWriteEnabled();
    m_pageSetupName = s;
  }
  const OdString& getPlotCfgName() const { return m_plotCfgName; }
  const OdString& getCanonicalMediaName() const { return m_canonicalMediaName; }
  const OdString& getPlotViewName() const { return m_plotViewName; }
  const OdString& getCurrentStyleSheet() const { return m_currentStyleSheet; }
  // Results come back through the reference arguments in millimetres, in left, bottom, right, top
  // order, the same order the setter takes.
  void getPlotPaperMargins(double& left, double& bottom, double& right, double& top) const {
    left = m_marginLeft;
    bottom = m_marginBottom;
    right = m_marginRight;
    top = m_marginTop;
  }
  void getPlotPaperSize(double& width, double& height) const {
    width = m_paperWidth;
    height = m_paperHeight;
  }
  void getPlotOrigin(double& x, double& y) const {
    x = m_plotOrigin.x;
    y = m_plotOrigin.y;
  }
  // Returns the corners exactly as setPlotWindowArea stored them: the setter does not reorder
  // them, so callers that need xmin <= xmax must pass them that way.
  void getPlotWindowArea(double& xmin, double& ymin, double& xmax, double& ymax) const {
    xmin = m_windowMin.x;
    ymin = m_windowMin.y;
    xmax = m_windowMax.x;
    ymax = m_windowMax.y;
  }
  void getCustomPrintScale(double& numerator, double& denominator) const {
    numerator = m_customScaleNumerator;
    denominator = m_customScaleDenominator;
  }
  OdGePoint2d getPaperImageOrigin() const { return m_paperImageOrigin; }
  PlotPaperUnits plotPaperUnits() const { return m_paperUnits; }
  PlotRotation plotRotation() const { return m_rotation; }
  PlotType plotType() const { return m_plotType; }
  int stdScaleType() const { return m_stdScaleType; }
  double getStdScale() const { return m_stdScale; }  // group 147: the standard scale as a factor
  ShadePlotType shadePlot() const { return m_shadePlot; }
  ShadePlotResLevel shadePlotResLevel() const { return m_shadePlotResLevel; }
  int shadePlotCustomDPI() const { return m_shadePlotCustomDpi; }
  // A raw handle from group 333, not an OdDbObjectId: finding the object it names needs the
  // database it belongs to.
  OdDbHandle shadePlotId() const { return m_shadePlotId; }
  int plotLayoutFlags() const { return m_flags; }

  // Each flag getter masks one bit of m_flags; any nonzero result converts to true.
  bool plotViewportBorders() const { return m_flags & kPlotViewportBorders; }
  bool showPlotStyles() const { return m_flags & kShowPlotStyles; }
  bool plotCentered() const { return m_flags & kPlotCentered; }
  bool plotHidden() const { return m_flags & kPlotHidden; }
  bool useStandardScale() const { return m_flags & kUseStandardScale; }
  bool plotPlotStyles() const { return m_flags & kPlotPlotStyles; }
  bool scaleLineweights() const { return m_flags & kScaleLineweights; }
  bool printLineweights() const { return m_flags & kPrintLineweights; }
  bool drawViewportsFirst() const { return m_flags & kDrawViewportsFirst; }
  bool modelType() const { return m_flags & kModelType; }

  // Setters (the plot settings validator sets device, media, scales and plot area through these).
  void setPlotCfgName(const OdString& s) {
    assertWriteEnabled();
    m_plotCfgName = s;
  }
  void setCanonicalMediaName(const OdString& s) {
    assertWriteEnabled();
    m_canonicalMediaName = s;
  }
  void setPlotViewName(const OdString& s) {
    assertWriteEnabled();
    m_plotViewName = s;
  }
  void setCurrentStyleSheet(const OdString& s) {
    assertWriteEnabled();
    m_currentStyleSheet = s;
  }
  void setPlotPaperMargins(double left, double bottom, double right, double top);
  void setPlotPaperSize(double width, double height) {
    assertWriteEnabled();
    m_paperWidth = width;
    m_paperHeight = height;
  }
  void setPlotOrigin(double x, double y) {
    assertWriteEnabled();
    m_plotOrigin = {x, y};
  }
  void setPlotWindowArea(double xmin, double ymin, double xmax, double ymax);
  void setCustomPrintScale(double numerator, double denominator);
  void setPaperImageOrigin(const OdGePoint2d& p) {
    assertWriteEnabled();
    m_paperImageOrigin = p;
  }
  void setPlotPaperUnits(PlotPaperUnits u) {
    assertWriteEnabled();
    m_paperUnits = u;
  }
  void setPlotRotation(PlotRotation r) {
    assertWriteEnabled();
    m_rotation = r;
  }
  void setPlotType(PlotType t) {
    assertWriteEnabled();
    m_plotType = t;
  }
  void setStdScaleType(int t) {
    assertWriteEnabled();
    m_stdScaleType = t;
  }
  void setStdScale(double s) {
    assertWriteEnabled();
    m_stdScale = s;
  }
  void setShadePlot(ShadePlotType t) {
    assertWriteEnabled();
    m_shadePlot = t;
  }
  void setShadePlotResLevel(ShadePlotResLevel l) {
    assertWriteEnabled();
    m_shadePlotResLevel = l;
  }
  void setShadePlotCustomDPI(int dpi) {
    assertWriteEnabled();
    m_shadePlotCustomDpi = dpi;
  }
  void setShadePlotId(OdDbHandle h) {
    assertWriteEnabled();
    m_shadePlotId = h;
  }
  // Replaces the whole word, including kModelType and the bits with no setter of their own; use
  // setFlag to change a single option.
  void setPlotLayoutFlags(int flags) {
    assertWriteEnabled();
    m_flags = flags;
  }
  // Sets or clears the given bits and leaves the others: from the default 4272 (16|32|128|4096),
  // setFlag(kPlotCentered, true) gives 4276 and setFlag(kUseStandardScale, false) gives 4256. A
  // mask of several bits changes them all together.
  void setFlag(int flag, bool on) {
    assertWriteEnabled();
    m_flags = on ? (m_flags | flag) : (m_flags & ~flag);
  }

  // These wrappers add nothing beyond setFlag, so each one also goes through the write check.
  void setPlotViewportBorders(bool b) { setFlag(kPlotViewportBorders, b); }
  void setShowPlotStyles(bool b) { setFlag(kShowPlotStyles, b); }
  void setPlotCentered(bool b) { setFlag(kPlotCentered, b); }
  void setPlotHidden(bool b) { setFlag(kPlotHidden, b); }
  void setUseStandardScale(bool b) { setFlag(kUseStandardScale, b); }
  void setPlotPlotStyles(bool b) { setFlag(kPlotPlotStyles, b); }
  void setScaleLineweights(bool b) { setFlag(kScaleLineweights, b); }
  void setPrintLineweights(bool b) { setFlag(kPrintLineweights, b); }
  void setDrawViewportsFirst(bool b) { setFlag(kDrawViewportsFirst, b); }
  void setModelType(bool b) { setFlag(kModelType, b); }

private:
  OdString m_pageSetupName;                                                                      // 1
  // A fresh object names the device "None" rather than leaving it empty.
  OdString m_plotCfgName = OdString("None");                                                     // 2
  OdString m_canonicalMediaName;                                                                 // 4
  OdString m_plotViewName;                                                                       // 6
  OdString m_currentStyleSheet;                                                                  // 7
  // Default margins in millimetres: 7.5 left and right, 20 top and bottom.
  double m_marginLeft = 7.5, m_marginBottom = 20, m_marginRight = 7.5, m_marginTop = 20;         // 40-43
  double m_paperWidth = 279.4, m_paperHeight = 215.9;                                            // 44, 45
  OdGePoint2d m_plotOrigin;                                                                      // 46, 47
  OdGePoint2d m_windowMin, m_windowMax;                                                          // 48, 49, 140, 141
  double m_customScaleNumerator = 1, m_customScaleDenominator = 1;                               // 142, 143
  // The defaults turn on plot styles, lineweights, the standard scale and zoom to paper on update;
  // every other flag starts off.
  int m_flags = kPlotPlotStyles | kPrintLineweights | kUseStandardScale | kZoomToPaperOnUpdate;  // 70
  PlotPaperUnits m_paperUnits = kInches;                                                         // 72
  PlotRotation m_rotation = k0degrees;                                                           // 73
  PlotType m_plotType = kLayout;                                                                 // 74
  // The standard scale type starts as k1_1, alongside m_stdScale of 1 in group 147 and the custom
  // ratio of 1 to 1 above.
  int m_stdScaleType = k1_1;                                                                     // 75
  ShadePlotType m_shadePlot = kAsDisplayed;                                                      // 76
  ShadePlotResLevel m_shadePlotResLevel = kNormal;                                               // 77
  int m_shadePlotCustomDpi = 300;                                                                // 78
  double m_stdScale = 1;                                                                         // 147
  OdGePoint2d m_paperImageOrigin;                                                                // 148, 149
  OdDbHandle m_shadePlotId = 0;                                                                  // 333
};

using OdDbPlotSettingsPtr = OdSmartPtr<OdDbPlotSettings>;
