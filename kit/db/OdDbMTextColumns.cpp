/*
 * Fills an MTEXT's column settings, defined height and linked column texts from its ACAD extended
 * data, reading the items that follow string markers. Each part is read only when the text lacks
 * it (no columns, no positive defined height, no linked columns), so values set before this call
 * win. Counts are clamped to kMaxColumns and non-finite reals read as 0, so damaged data cannot
 * grow vectors without bound.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbText.h"

namespace {

// More columns than this are damage, not a drawing.
constexpr std::int64_t kMaxColumns = 1000;

using Items = std::vector<OdDbXDataItem>;

bool isMarker(const OdDbXDataItem& it, const char* name) { return it.code == 1000 && it.text == OdString(name); }

// Index just past the marker `begin`, or items.size() when it is missing.
std::size_t find(const Items& items, const char* begin) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (isMarker(items[i], begin)) return i + 1;
  return items.size();
}

double realOf(const OdDbXDataItem& it) {
  // Reals sit in group codes 1040 to 1042; any other code gives its integer, so a 1070 width of 5
  // reads as 5.0. NaN or infinity becomes 0.
  double v = it.code >= 1040 && it.code <= 1042 ? it.real : double(it.integer);
  return std::isfinite(v) ? v : 0;
}

OdDbHandle handleOf(const OdDbXDataItem& it) {
  std::string s = it.text.toUtf8();
  OdDbHandle h = 0;
  // Parses the text as hexadecimal: "1A" gives 26, and text with no leading hex digit gives 0.
  auto r = std::from_chars(s.data(), s.data() + s.size(), h, 16);
  return r.ec == std::errc() ? h : 0;
}

// Pairs of (1070 group code, value) up to the end marker; code 50 is followed by a count and
// that many heights.
void readColumnInfo(OdDbMText& m, const Items& items, std::size_t i) {
  // The test i + 1 < size keeps items[i + 1] in range. A 1070 item is a key and the next item is
  // its value, so each pair advances i by 2, while stray items are skipped one at a time.
  while (i + 1 < items.size() && !isMarker(items[i], "ACAD_MTEXT_COLUMN_INFO_END")) {
    if (items[i].code != 1070) {
      ++i;
      continue;
    }
    const std::int64_t code = items[i].integer;
    const OdDbXDataItem& value = items[i + 1];
    i += 2;
    switch (code) {
      case 75: m.columnType = static_cast<OdDbMText::ColumnType>(std::clamp<std::int64_t>(value.integer, 0, 2)); break;
      case 76: m.columnCount = int(std::clamp<std::int64_t>(value.integer, 0, kMaxColumns)); break;
      case 78: m.columnFlowReversed = value.integer != 0; break;
      case 79: m.columnAutoHeight = value.integer != 0; break;
      case 48: m.columnWidth = realOf(value); break;
      case 49: m.columnGutter = realOf(value); break;
      case 50: {
        const std::int64_t n = std::clamp<std::int64_t>(value.integer, 0, kMaxColumns);
        m.columnHeights.clear();
        // Stops at the count, at the end of the items or at the first item that is not 1040, so a
        // count of 5 followed by three reals gives three heights.
        for (std::int64_t k = 0; k < n && i < items.size() && items[i].code == 1040; ++k)
          m.columnHeights.push_back(realOf(items[i++]));
        break;
      }
      default: break;
    }
  }
}

}  // namespace

void mtextColumnsFromXData(OdDbMText& m) {
  const OdDbXData* x = m.xdataFor(OdString("ACAD"));
  if (!x) return;
  const Items& items = x->items;
  if (!m.hasColumns()) {
    std::size_t i = find(items, "ACAD_MTEXT_COLUMN_INFO_BEGIN");
    if (i < items.size()) readColumnInfo(m, items, i);
  }
  if (!(m.definedHeight > 0)) {
    std::size_t i = find(items, "ACAD_MTEXT_DEFINED_HEIGHT_BEGIN");
    // Read only when the item right after the marker is the 1070 key 46; the height is the item
    // after that.
    if (i + 1 < items.size() && items[i].code == 1070 && items[i].integer == 46) m.definedHeight = realOf(items[i + 1]);
  }
  OdDbDatabase* db = m.database();
  if (m.linkedColumns.empty() && db) {
    for (std::size_t i = find(items, "ACAD_MTEXT_COLUMNS_BEGIN");
         i < items.size() && !isMarker(items[i], "ACAD_MTEXT_COLUMNS_END") && m.linkedColumns.size() < kMaxColumns;
         ++i) {
      if (items[i].code != 1005) continue;
      OdDbHandle h = handleOf(items[i]);
      auto* other = dynamic_cast<OdDbMText*>(db->object(h));
      // A column never links itself or a column of another text.
      if (!other || other == &m || !other->columnOwner.isNull()) continue;
      // Setting columnOwner marks the other text as taken, so a later text that lists the same
      // handle skips it.
      other->columnOwner = m.objectId();
      m.linkedColumns.push_back(other->objectId());
    }
  }
}
