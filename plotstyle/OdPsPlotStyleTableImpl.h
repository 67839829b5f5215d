#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "kit/ps/OdPsPlotStyleTable.h"

class OdPsPlotStyleServicesImpl;

// Orders names as the tables find them: ASCII letters without regard to case.
struct OdPsStyleNameLess {
  bool operator()(const OdString& a, const OdString& b) const { return a.iCompare(b) < 0; }
};

class OdPsPlotStyleTableImpl : public OdPsPlotStyleTable {
public:
  enum Flags : std::uint8_t { kApplyFactor = 1, kDisplayInches = 2, kAciTableAvailable = 4 };
  using StyleList = std::vector<OdPsPlotStylePtr>;
  using NameMap = std::map<OdString, OdPsPlotStylePtr, OdPsStyleNameLess>;

  OdPsPlotStyleTableImpl();
  ~OdPsPlotStyleTableImpl() override;

  static OdSmartPtr<OdPsPlotStyleTableImpl> createObject() {
    return OdSmartPtr<OdPsPlotStyleTableImpl>::createObject();
  }

  OdPsPlotStyleTablePtr duplicate() const override;
  void assignFrom(const OdRxObject* other) override;

  bool getApplyFactor() const override { return (m_flags & kApplyFactor) != 0; }
  OdString getDescription() const override { return m_sDescription; }
  double getScaleFactor() const override { return m_dScaleFactor; }
  bool getCustomLineweightDisplayUnits() const override { return (m_flags & kDisplayInches) != 0; }
  double getLineweightAt(unsigned index) const override;
  OdPsPlotStylePtr getStyleAt(unsigned index) const override;
  OdPsPlotStylePtr findStyle(const OdString& name) const override;
  unsigned getStyleCount() const override { return static_cast<unsigned>(m_styles.size()); }
  unsigned getLineweightCount() const override { return static_cast<unsigned>(m_lineweights.size()); }
  bool getAciTableAvailable() const override { return (m_flags & kAciTableAvailable) != 0; }
  OdPsPlotStylePtr addNewStyle(const OdString& name) override;
  OdPsPlotStylePtr removeStyle(const OdPsPlotStylePtr& style) override;
  void setDescription(const OdString& description) override { m_sDescription = description; }
  void setScaleFactor(double factor) override { m_dScaleFactor = factor; }
  void setApplyFactor(bool apply) override { setFlag(kApplyFactor, apply); }
  void setCustomLineweightDisplayUnits(bool inches) override { setFlag(kDisplayInches, inches); }
  void setLineweightAt(double value, unsigned index) override;
  void setLineweights(const std::vector<double>& lineweights) override { m_lineweights = lineweights; }

  void setAciTableAvailable(bool available) { setFlag(kAciTableAvailable, available); }
  void addStyle(const OdPsPlotStylePtr& style);
  // names: the ACI table's 255 style names, or null for none. The styles take ACI order only when
  // every name finds a style; otherwise they keep the order in which they were added.
  void applyAciOrder(const std::vector<OdString>* names);

  // A named-style table that carries the ACI table it was converted with (the "TTBVER1" head):
  // its styles stay in file order and by name, and the ACI table is written back as read.
  bool hasConversionTable() const { return m_conversionNames.has_value(); }
  const std::vector<OdString>& conversionNames() const { return *m_conversionNames; }
  void setConversionNames(std::vector<OdString> names) { m_conversionNames = std::move(names); }

  const std::vector<double>& lineweights() const { return m_lineweights; }
  const StyleList& styles() const { return m_styles; }
  const StyleList& insertionOrder() const { return m_insertionOrder; }

private:
  void setFlag(std::uint8_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
  void copyValuesFrom(const OdPsPlotStyleTableImpl& other);

  OdString m_sDescription;
  double m_dScaleFactor = 0.0;
  std::uint8_t m_flags = 0;
  std::vector<double> m_lineweights;
  std::optional<std::vector<OdString>> m_conversionNames;
  NameMap m_nameMap;
  StyleList m_styles;
  StyleList m_insertionOrder;
  // Keeps the services module alive for as long as its tables live.
  OdSmartPtr<OdPsPlotStyleServicesImpl> m_pServices;
};

using OdPsPlotStyleTableImplPtr = OdSmartPtr<OdPsPlotStyleTableImpl>;
