#pragma once

#include <cstdint>
#include <optional>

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

  // A file's style may give "color" a value of its own beside "mode_color", the colour it plots
  // with: kept to be written back as long as the style's colour is the one read.
  void setColorLine(std::int32_t value, std::uint32_t colorRead) { m_colorLine = value, m_colorRead = colorRead; }
  std::optional<std::int32_t> colorLine() const {
    if (m_colorLine && m_data.color == m_colorRead) return m_colorLine;
    return std::nullopt;
  }

private:
  std::optional<std::int32_t> m_colorLine;
  std::uint32_t m_colorRead = 0;
  OdString m_sDescription;
  OdString m_sName;
  OdString m_sLocalizedName;
  PlotStyleRecord m_data;
};

using OdPsPlotStyleImplPtr = OdSmartPtr<OdPsPlotStyleImpl>;
