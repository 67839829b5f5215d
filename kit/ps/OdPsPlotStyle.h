#pragma once

#include "kit/base/RxObject.h"
#include "kit/ps/PlotStyleRecord.h"

// One plot style of a table: names, description and plotting record.
class OdPsPlotStyle : public OdRxObject {
public:
  virtual OdString getName() const = 0;
  virtual OdString getDescription() const = 0;
  virtual void getData(PlotStyleRecord& data) const = 0;
  virtual OdString getLocalizedName() const = 0;
  virtual void setData(const PlotStyleRecord& data) = 0;
  virtual void setDescription(const OdString& description) = 0;
  // A table that holds the style keeps finding it under the name it had when it was added.
  virtual void setName(const OdString& name) = 0;
  virtual void setLocalizedName(const OdString& name) = 0;
};

using OdPsPlotStylePtr = OdSmartPtr<OdPsPlotStyle>;
