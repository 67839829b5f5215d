#pragma once

#include "kit/ps/OdPsPlotStyle.h"

class OdPsPlotStyleImpl : public OdPsPlotStyle {
public:
  static OdSmartPtr<OdPsPlotStyleImpl> createObject() { return OdSmartPtr<OdPsPlotStyleImpl>::createObject(); }

  OdString getName() const override { return m_sName; }
  OdString getDescription() const override { return m_sDescription; }
  void getData(PlotStyleRecord& data) const override { data = m_data; }
  OdString getLocalizedName() const override { return m_sLocalizedName; }
  void setData(const PlotStyleRecord& data) override { m_data = data; }
  void setDescription(const OdString& description) override { m_sDescription = description; }
  void setName(const OdString& name) override { m_sName = name; }
  void setLocalizedName(const OdString& name) override { m_sLocalizedName = name; }

private:
  OdString m_sDescription;
  OdString m_sName;
  OdString m_sLocalizedName;
  PlotStyleRecord m_data;
};

using OdPsPlotStyleImplPtr = OdSmartPtr<OdPsPlotStyleImpl>;
