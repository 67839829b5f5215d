#pragma once

#include <vector>

#include "kit/ps/OdPsPlotStyle.h"

class OdPsPlotStyleTable;
using OdPsPlotStyleTablePtr = OdSmartPtr<OdPsPlotStyleTable>;

// A plot style table: table-wide values, custom lineweights and the styles, by position and by
// name. Index-based access beyond the count raises OdError_InvalidIndex.
class OdPsPlotStyleTable : public OdRxObject {
public:
  // A new table with the same values, sharing the style objects.
  virtual OdPsPlotStyleTablePtr duplicate() const = 0;
  // Copies another table's values; anything but a plot style table raises OdError_NotThatKindOfClass.
  virtual void assignFrom(const OdRxObject* other) = 0;

  virtual bool getApplyFactor() const = 0;
  virtual OdString getDescription() const = 0;
  virtual double getScaleFactor() const = 0;
  // True: custom lineweights are shown in inches; false: millimetres.
  virtual bool getCustomLineweightDisplayUnits() const = 0;
  virtual double getLineweightAt(unsigned index) const = 0;
  virtual OdPsPlotStylePtr getStyleAt(unsigned index) const = 0;
  // Case-insensitive (ASCII letters); null when no style has the name.
  virtual OdPsPlotStylePtr findStyle(const OdString& name) const = 0;
  virtual unsigned getStyleCount() const = 0;
  virtual unsigned getLineweightCount() const = 0;
  // True for a colour-dependent table (.ctb).
  virtual bool getAciTableAvailable() const = 0;
  // An empty name becomes "Style <count>".
  virtual OdPsPlotStylePtr addNewStyle(const OdString& name) = 0;
  // Returns the style now before the removed one's position (OdError_InvalidIndex when it was first).
  virtual OdPsPlotStylePtr removeStyle(const OdPsPlotStylePtr& style) = 0;
  virtual void setDescription(const OdString& description) = 0;
  virtual void setScaleFactor(double factor) = 0;
  virtual void setApplyFactor(bool apply) = 0;
  virtual void setCustomLineweightDisplayUnits(bool inches) = 0;
  virtual void setLineweightAt(double value, unsigned index) = 0;
  virtual void setLineweights(const std::vector<double>& lineweights) = 0;
};
