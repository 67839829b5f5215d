/*
 * Each table holds its styles three ways. m_styles is the order seen by index. m_insertionOrder is
 * the order in which styles were added. m_nameMap finds styles by name without regard to case.
 * addStyle feeds all three, removeStyle takes a style out of all three, and applyAciOrder sets
 * m_styles from either the map or the insertion order.
 */
#include "plotstyle/OdPsPlotStyleTableImpl.h"

#include <algorithm>

#include "plotstyle/OdPsPlotStyleImpl.h"
#include "plotstyle/OdPsPlotStyleServicesImpl.h"

// Takes the services module current at construction, which is null when none is.
OdPsPlotStyleTableImpl::OdPsPlotStyleTableImpl() : m_pServices(OdPsPlotStyleServicesImpl::current()) {
  m_insertionOrder.reserve(256);
}

OdPsPlotStyleTableImpl::~OdPsPlotStyleTableImpl() = default;

double OdPsPlotStyleTableImpl::getLineweightAt(unsigned index) const {
  if (index >= m_lineweights.size()) throw OdError_InvalidIndex();
  return m_lineweights[index];
}

OdPsPlotStylePtr OdPsPlotStyleTableImpl::getStyleAt(unsigned index) const {
  if (index >= m_styles.size()) throw OdError_InvalidIndex();
  return m_styles[index];
}

OdPsPlotStylePtr OdPsPlotStyleTableImpl::findStyle(const OdString& name) const {
  auto it = m_nameMap.find(name);
  return it == m_nameMap.end() ? OdPsPlotStylePtr() : it->second;
}

void OdPsPlotStyleTableImpl::setLineweightAt(double value, unsigned index) {
  if (index >= m_lineweights.size()) throw OdError_InvalidIndex();
  m_lineweights[index] = value;
}

void OdPsPlotStyleTableImpl::addStyle(const OdPsPlotStylePtr& style) {
  // A null style throws before any list is changed.
  if (!style) throw OdError(eNullObjectPointer);
  // The first style added under a name stays the one the map finds.
  m_nameMap.emplace(style->getName(), style);
  m_insertionOrder.push_back(style);
  m_styles.push_back(style);
}

OdPsPlotStylePtr OdPsPlotStyleTableImpl::addNewStyle(const OdString& name) {
  // An empty name becomes "Style N", where N is the count before adding: a table of 3 styles names
  // the new one "Style 3".
  OdString styleName = name.isEmpty() ? OdString::format("Style %u", getStyleCount()) : name;
  auto style = OdPsPlotStyleImpl::createObject();
  style->setName(styleName);
  style->setLocalizedName(styleName);
  OdPsPlotStylePtr result(style);
  addStyle(result);
  return result;
}

OdPsPlotStylePtr OdPsPlotStyleTableImpl::removeStyle(const OdPsPlotStylePtr& style) {
  auto pos = std::find(m_styles.begin(), m_styles.end(), style);
  // A null style, or one not in the table, returns null and changes nothing.
  if (!style || pos == m_styles.end()) return OdPsPlotStylePtr();
  const auto p = static_cast<std::size_t>(pos - m_styles.begin());
  m_styles.erase(pos);
  std::erase(m_insertionOrder, style);

  // Drop only the entries that lead to this style (a renamed style sits under its old name), so
  // that a style whose name differs only in case keeps being found; then let such a style, if
  // one is left, take over the freed name.
  std::vector<OdString> freed;
  for (auto it = m_nameMap.begin(); it != m_nameMap.end();) {
    if (it->second == style) {
      freed.push_back(it->first);
      it = m_nameMap.erase(it);
    } else {
      ++it;
    }
  }
  // For each freed name, the first remaining style in m_styles order whose current name matches it
  // without case is entered under its own name.
  for (const OdString& key : freed) {
    for (const auto& other : m_styles) {
      if (other->getName().iCompare(key) == 0) {
        m_nameMap.emplace(other->getName(), other);
        break;
      }
    }
  }

  // By this point the style is already out of every list. Removing the first style throws;
  // otherwise the style that came before it is returned.
  if (p == 0) throw OdError_InvalidIndex();
  return m_styles[p - 1];
}

void OdPsPlotStyleTableImpl::applyAciOrder(const std::vector<OdString>* names) {
  if (names) {
    StyleList ordered;
    ordered.reserve(names->size());
    for (const OdString& name : *names) {
      auto it = m_nameMap.find(name);
      // One missing name stops the lookup, which leaves `ordered` short.
      if (it == m_nameMap.end()) break;
      ordered.push_back(it->second);
    }
    if (ordered.size() == names->size()) {
      m_styles = std::move(ordered);
      return;
    }
  }
  // Without names, or when any name is missing, the styles return to the order in which they were
  // added.
  m_styles = m_insertionOrder;
}

// m_insertionOrder and m_pServices are not copied; they stay as this table had them.
void OdPsPlotStyleTableImpl::copyValuesFrom(const OdPsPlotStyleTableImpl& other) {
  m_sDescription = other.m_sDescription;
  m_dScaleFactor = other.m_dScaleFactor;
  m_flags = other.m_flags;
  m_lineweights = other.m_lineweights;
  m_conversionNames = other.m_conversionNames;
  m_nameMap = other.m_nameMap;
  m_styles = other.m_styles;
}

OdPsPlotStyleTablePtr OdPsPlotStyleTableImpl::duplicate() const {
  auto copy = createObject();
  copy->copyValuesFrom(*this);
  return OdPsPlotStyleTablePtr(copy);
}

void OdPsPlotStyleTableImpl::assignFrom(const OdRxObject* other) {
  const auto* table = dynamic_cast<const OdPsPlotStyleTableImpl*>(other);
  if (!table) throw OdError_NotThatKindOfClass();
  // Assigning a table to itself does nothing.
  if (table != this) copyValuesFrom(*table);
}
