#include "kit/dwg/DwgModelerData.h"

#include <cstdint>
#include <string_view>

#include "kit/base/OdError.h"
#include "kit/db/OdDbAcisWireframe.h"

namespace {

// More than any real model: a damaged count goes no further than the object's own bytes anyway.
constexpr std::uint64_t kMaxModelBytes = 256u << 20;

constexpr std::string_view kSatEnds[] = {"End-of-ACIS-data", "End-of-ASM-data"};
constexpr std::string_view kSabEnds[] = {"\x0e\x03" "End\x0e\x02of\x0e\x04" "ACIS\x0d\x04" "data",
                                         "\x0e\x03" "End\x0e\x02of\x0e\x03" "ASM\x0d\x04" "data"};

// Cuts the model after its end marker: what follows is the entity's own wireframe data.
void cutAtEnd(std::string& model) {
  const bool binary = model.rfind("ACIS BinaryFile", 0) == 0 || model.rfind("ASM BinaryFile", 0) == 0;
  for (std::string_view end : binary ? kSabEnds : kSatEnds)
    if (const std::size_t at = model.find(end); at != std::string::npos) {
      model.resize(at + end.size());
      if (!binary) model += " #\n";
      return;
    }
}

}  // namespace

DwgModelerData dwgReadModelerData(DwgBitReader& data) {
  DwgModelerData out;
  if (data.B()) return out;  // no model
  data.B();                   // a flag of unknown use
  const int version = data.BS();
  if (version == 1) {
    // Counted blocks of mirrored text until a count of 0.
    for (;;) {
      const std::int32_t size = data.BL();
      if (size == 0) break;
      if (size < 0 || std::uint64_t(size) * 8 > data.bitsLeft() || out.model.size() + std::uint64_t(size) > kMaxModelBytes)
        throw OdError(eDwgObjectImproperlyRead, "ACIS data longer than its object");
      const std::size_t at = out.model.size();
      out.model.resize(at + std::size_t(size));
      data.rawBytes(reinterpret_cast<std::uint8_t*>(out.model.data() + at), std::size_t(size));
      for (std::size_t i = at; i < out.model.size(); ++i)
        out.model[i] = dwgAcisUnmirror(static_cast<unsigned char>(out.model[i]));
    }
  } else if (version == 2) {
    // The model as it is, with no count: everything to the end of the data, cut at its marker.
    const std::uint64_t bytes = std::min<std::uint64_t>(data.bitsLeft() / 8, kMaxModelBytes);
    out.model.resize(std::size_t(bytes));
    data.rawBytes(reinterpret_cast<std::uint8_t*>(out.model.data()), out.model.size());
    if (!out.model.empty() && !(out.model[0] >= '0' && out.model[0] <= '9') && !odDbAcisLooksReadable(out.model)) {
      // Text stored mirrored, as the older form keeps it.
      std::string plain = out.model;
      for (char& c : plain) c = dwgAcisUnmirror(static_cast<unsigned char>(c));
      if (odDbAcisLooksReadable(plain)) out.model.swap(plain);
    }
    cutAtEnd(out.model);
  } else {
    out.problem = "its ACIS data is of a form (" + std::to_string(version) + ") this program does not read";
    return out;
  }
  if (!out.model.empty() && !odDbAcisLooksReadable(out.model))
    out.problem = "its ACIS model is not in a form this program reads";
  return out;
}
