// The DWG reader's entry in the kit's reader table. The library's link interface names the marker
// below, so the linker keeps this file (and its registration) in every program that links the reader.
#include "kit/dwg/DwgReader.h"
#include "kit/services/OdDbFileReaders.h"

namespace {

// A DWG version stamp: "AC1009", "AC1032", and the early "AC1.2", "AC1.40", "AC2.10", "MC0.0".
// No DXF file starts like this (ASCII DXF starts with a group code, binary DXF with "AutoCAD"); the
// DWG reader names the versions it does not read.
int DwgConfidence(const unsigned char* head, std::size_t size) {
  if (size < 6) return 0;
  auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
  if (head[0] == 'M' && head[1] == 'C' && digit(head[2]) && head[3] == '.') return 100;
  return head[0] == 'A' && head[1] == 'C' && digit(head[2]) && (digit(head[3]) || head[3] == '.') ? 100 : 0;
}

OdDbDatabasePtr ReadDwg(OdStreamBuf* stream, OdDbHostAppServices* host) { return odReadDwg(stream, host); }

}  // namespace

extern "C" const bool tessary_dwg_file_reader;
const bool tessary_dwg_file_reader = [] {
  odRegisterFileReader({"DWG", &DwgConfidence, &ReadDwg});
  return true;
}();
