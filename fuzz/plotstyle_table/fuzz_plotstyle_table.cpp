// Reads arbitrary bytes as a .ctb/.stb file, and as the table text itself (compressed bodies are
// hard for the fuzzer to reach); whatever reads must write again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/base/OdMemoryStream.h"
#include "plotstyle/PsTableReader.h"
#include "plotstyle/PsTableWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    auto stream = OdMemoryStream::createFrom(data, size);
    OdPsPlotStyleTableImplPtr table = readPlotStyleTable(stream.get());
    if (table) {
      auto out = OdMemoryStream::createNew();
      writePlotStyleTable(out.get(), table.get());
    }
  } catch (const OdError&) {
  }

  try {
    auto table = OdPsPlotStyleTableImpl::createObject();
    parsePlotStyleText(std::string_view(reinterpret_cast<const char*>(data), size), *table);
    buildPlotStyleText(*table);
  } catch (const OdError&) {
  }
  return 0;
}
