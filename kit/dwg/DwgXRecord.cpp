// XRECORD data items, and the multi-line attributes that files before 2018 keep in one of them.
#include "kit/dwg/DwgXRecord.h"

#include "kit/base/OdError.h"
#include "kit/db/OdDbDictionary.h"
#include "kit/db/OdDbProxyEntity.h"
#include "kit/db/OdDbText.h"
#include "kit/ge/OdGeMatrix3d.h"

#include <cmath>

namespace {

// What a DXF group code's value is, as kindOf sorts the codes.
enum class ValueKind { kText, kPoint, kReal, kInt16, kInt32, kInt8, kInt64, kHandle, kBinary, kUnknown };

// Goes by group code range: 40 gives kReal, 70 kInt16, 330 kHandle and 1071 kInt32. A code in no
// range, such as 1060, gives kUnknown, which ends the record.
ValueKind kindOf(int code) {
  auto in = [code](int lo, int hi) { return code >= lo && code <= hi; };
  if (in(0, 9) || in(100, 102) || code == 105 || in(300, 309) || in(410, 419) || in(430, 439) || in(470, 479) ||
      code == 999 || in(1000, 1003) || in(1005, 1009))
    return ValueKind::kText;
  if (in(10, 18) || in(110, 112) || in(1010, 1013)) return ValueKind::kPoint;
  if (in(19, 59) || in(113, 149) || in(210, 239) || in(460, 469) || in(1014, 1059)) return ValueKind::kReal;
  if (in(60, 79) || in(170, 179) || in(270, 279) || in(370, 389) || in(400, 409) || code == 1070)
    return ValueKind::kInt16;
  if (in(90, 99) || in(420, 429) || in(440, 449) || in(450, 459) || code == 1071) return ValueKind::kInt32;
  if (in(280, 299)) return ValueKind::kInt8;
  if (in(160, 169)) return ValueKind::kInt64;
  if (in(320, 369) || in(390, 399) || in(480, 481)) return ValueKind::kHandle;
  if (in(310, 319) || code == 1004) return ValueKind::kBinary;
  return ValueKind::kUnknown;
}

// RS gives the length in characters. From R2007 each character is two bytes; earlier files put a
// code page byte before one-byte characters. Trailing NULs are trimmed, so length 3 holding "AB\0"
// gives "AB".
OdString readText(DwgBitReader& r, const DwgDecodeContext& ctx) {
  const std::uint16_t length = static_cast<std::uint16_t>(r.RS());
  if (dwgIsR2007Plus(r.version())) {
    std::u16string s;
    s.reserve(length);
    for (std::uint16_t i = 0; i < length; ++i) s.push_back(static_cast<char16_t>(static_cast<std::uint16_t>(r.RS())));
    while (!s.empty() && s.back() == u'\0') s.pop_back();
    return OdString(std::move(s));
  }
  r.RC();  // code page
  std::string s;
  s.reserve(length);
  for (std::uint16_t i = 0; i < length; ++i) s.push_back(static_cast<char>(r.RC()));
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return ctx.text(s);
}

}  // namespace

OdDbObjectPtr dwgDecodeXRecord(DwgObjectFrame& f, const DwgDecodeContext& ctx) {
  DwgBitReader& r = f.data;
  auto x = OdDbXrecord::createObject();
  // size is the byte length of the item data. Checking it against the bits left makes a bogus size
  // throw before any item is read.
  const std::int32_t size = r.BL();
  if (size < 0 || static_cast<std::uint64_t>(size) * 8 > r.bitsLeft())
    throw OdError(eDwgObjectImproperlyRead, "impossible record size");
  // end is the bit just past the data; every item must finish at or before it.
  const std::uint64_t end = r.bitPos() + static_cast<std::uint64_t>(size) * 8;
  // Items stop at the first code of no known kind; what came before is kept.
  while (r.bitPos() + 16 <= end && x->items.size() < 65536) {
    OdDbXDataItem it;
    it.code = r.RS();
    switch (kindOf(it.code)) {
      case ValueKind::kText: it.text = readText(r, ctx); break;
      case ValueKind::kPoint: {
        const DwgPoint3 p = r.RD3();
        it.point = OdGePoint3d(p.x, p.y, p.z);
        break;
      }
      case ValueKind::kReal: it.real = r.RD(); break;
      case ValueKind::kInt16: it.integer = r.RS(); break;
      case ValueKind::kInt32: it.integer = r.RL(); break;
      // Sign-extended from 8 bits: 0xFF gives -1.
      case ValueKind::kInt8: it.integer = static_cast<std::int8_t>(r.RC()); break;
      case ValueKind::kInt64: {
        std::uint64_t v = 0;
        // Eight raw bytes, least significant first; handles below are read the same way.
        for (int i = 0; i < 8; ++i) v |= std::uint64_t(r.RC()) << (8 * i);
        it.integer = static_cast<std::int64_t>(v);
        break;
      }
      case ValueKind::kHandle: {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t(r.RC()) << (8 * i);
        it.integer = static_cast<std::int64_t>(v);
        break;
      }
      case ValueKind::kBinary: {
        const std::uint8_t n = r.RC();
        // The chunk's bytes are skipped, so the item keeps only its code.
        r.skipBits(std::uint64_t(n) * 8);
        break;
      }
      // After seeking to end, the loop condition fails, so no item is pushed for the unknown code.
      case ValueKind::kUnknown: r.seekBit(end); continue;
    }
    // A value that ran past end means the record is damaged.
    if (r.bitPos() > end) throw OdError(eDwgObjectImproperlyRead, "record item past its end");
    x->items.push_back(std::move(it));
  }
  // Kept as long as the drawing: without the room the list grew into.
  x->items.shrink_to_fit();
  // Lands exactly after the data even when fewer than 16 bits were left over.
  r.seekBit(end);
  // Cloning flag, read past.
  if (r.r2000Plus()) r.BS();  // cloning
  return x;
}

namespace {

// The record holds: 70 type (2 attribute, 4 definition), 70, 70, 40, 2 the tag, 1 "Embedded
// Object", then the MTEXT groups.
template <class A>
void applyRecord(A& a, const OdDbXrecord& x) {
  const auto& items = x.items;
  // Nothing changes unless there are at least six items and the first is a 70 of 2 or 4.
  if (items.size() < 6 || items[0].code != 70 || (items[0].integer != 2 && items[0].integer != 4)) return;
  std::size_t i = 0;
  // The last non-empty group 2 before "Embedded Object" becomes the tag.
  while (i < items.size() && !(items[i].code == 1 && items[i].text == OdString("Embedded Object"))) {
    if (items[i].code == 2 && !items[i].text.isEmpty()) a.tag = items[i].text;
    ++i;
  }
  if (i == items.size()) return;
  OdSmartPtr<OdDbMText> m = OdDbMText::createObject();
  // Starts from the attribute's normal, style and height, so the record's items override only what
  // they carry.
  m->normal = a.normal;
  m->textStyleId = a.textStyleId;
  m->textHeight = a.height;
  bool direction = false;
  OdString contents;
  for (++i; i < items.size(); ++i) {
    const OdDbXDataItem& it = items[i];
    switch (it.code) {
      case 10: m->location = it.point; break;
      case 11:
        m->direction = OdGeVector3d(it.point.x, it.point.y, it.point.z);
        direction = true;
        break;
      case 40:
        // A height that is not positive keeps the attribute's height.
        if (it.real > 0) m->textHeight = it.real;
        break;
      case 41: m->width = it.real; break;
      case 46: m->definedHeight = it.real; break;
      case 71:
        if (it.integer >= 1 && it.integer <= 9) m->attachment = static_cast<OdDbMText::AttachmentPoint>(it.integer);
        break;
      case 72:
        if (it.integer == 3 || it.integer == 5) m->flowDirection = static_cast<OdDbMText::FlowDirection>(it.integer);
        break;
      // Groups 3 and 1 are concatenated in the order they come.
      case 3: contents += it.text; break;
      case 1: contents += it.text; break;
      case 73: m->lineSpacingStyle = static_cast<int>(it.integer); break;
      case 44: m->lineSpacingFactor = it.real; break;
      default: break;
    }
  }
  // With no 11 group, the direction comes from the attribute's rotation in the plane of its
  // normal; rotation 0 gives that plane's x axis. A rotation that is not finite counts as 0.
  if (!direction) {
    const double rotation = std::isfinite(a.rotation) ? a.rotation : 0;
    m->direction =
        OdGeMatrix3d::planeToWorld(a.normal).transform(OdGeVector3d(std::cos(rotation), std::sin(rotation), 0));
  }
  m->contents = contents;
  // The deleter does nothing, but its lambda holds a copy of m, so the MTEXT lives as long as any
  // copy of a.mtext.
  a.mtext = std::shared_ptr<OdDbMText>(m.get(), [keep = m](OdDbMText*) {});
}

}  // namespace

// Leaves alone anything that is not an attribute or definition, or that already has an MTEXT, such
// as those readAttribute filled from 2018 files.
void dwgMultiLineAttributesFromRecords(OdDbObject& object) {
  auto* attrib = dynamic_cast<OdDbAttribute*>(&object);
  auto* def = dynamic_cast<OdDbAttributeDefinition*>(&object);
  if ((!attrib && !def) || (attrib && attrib->mtext) || (def && def->mtext)) return;
  // Stops quietly when there is no extension dictionary or no ACAD_MLATT record in it.
  auto dict = object.extensionDictionary().openAs<OdDbDictionary>();
  if (!dict) return;
  auto record = dict->getAt(OdString("ACAD_MLATT")).openAs<OdDbXrecord>();
  if (!record) return;
  if (attrib) applyRecord(*attrib, *record);
  if (def) applyRecord(*def, *record);
}
