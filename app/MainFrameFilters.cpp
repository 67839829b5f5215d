/*
 * Holds the tables of file and media types and turns each type's stored on/off option into one bit
 * of a mask. FileTypeQuery answers whether a type is on: it finds the table entry whose query
 * index matches and tests that entry's bit in the mask. The tables are also handed out with their
 * counts to other code.
 */
#include "app/MainFrameFilters.h"

#include <iterator>

#include "browser/options/ProgramOptions.h"
#include "fw/Profile.h"

namespace {

// Entries are matched by their query index, not by their position, so the table's order does not
// matter to FileTypeQuery.
const FileTypeEntry kFileTypes[] = {
    {"ALL", 0, 8, 1, ".ALL"},     {"DWG", 1, 0, 2, ".DWG"},       {"DWF", 1, 1, 3, ".DWF"},
    {"DXF", 0, 2, 4, ".DXF"},     {"JPG", 1, 4, 5, ".JPG"},       {"GIF", 1, 5, 6, ".GIF"},
    {"BMP", 1, 6, 7, ".BMP"},     {"DIR", 1, 7, 8, ".DIRECTORY"}, {"TIF", 1, 9, 9, ".TIF"},
    {"TIFF", 1, 10, 10, ".TIFF"}, {"JPEG", 1, 11, 11, ".JPEG"},   {"PNG", 1, 12, 12, ".PNG"},
    {"MNG", 1, 13, 13, ".MNG"},   {"JNG", 1, 14, 14, ".JNG"},     {"TGA", 1, 15, 15, ".TGA"},
    {"PCX", 1, 16, 16, ".PCX"},   {"DIB", 1, 17, 17, ".DIB"},     {"WMF", 1, 18, 18, ".WMF"},
    {"EMF", 1, 19, 19, ".EMF"},   {"PSD", 1, 20, 20, ".PSD"},     {"3DS", 1, 21, 21, ".3DS"},
};

const FileTypeEntry kMediaTypes[] = {
    {"AVI", 0, 0, 1, ".AVI"}, {"ASF", 1, 1, 2, ".ASF"}, {"MPG", 0, 2, 3, ".MPG"}, {"MPEG", 1, 3, 4, ".MPEG"},
    {"MOV", 1, 4, 5, ".MOV"}, {"WMV", 1, 5, 6, ".WMV"}, {"MP3", 1, 6, 7, ".MP3"}, {"WAV", 1, 7, 8, ".WAV"},
};

unsigned ReadBits(const FileTypeEntry* table, int count) {
  unsigned bits = 0;
  for (int i = 0; i < count; ++i) {
    // Each option is read from the options section under the type's key; the entry's default is
    // used when nothing is stored.
    const int value = CProfile::GetInt(QString::fromLatin1(ProgramOptions::kSection), QString::fromLatin1(table[i].key),
                                       table[i].defaultValue);
    // Any nonzero stored value sets the bit; for example, an entry with bit 4 and value 1 adds 16
    // to the mask.
    if (value != 0) bits |= 1u << table[i].bit;
  }
  return bits;
}

}  // namespace

const FileTypeEntry* FrameFileTypes(int* count) {
  *count = static_cast<int>(std::size(kFileTypes));
  return kFileTypes;
}

const FileTypeEntry* FrameMediaTypes(int* count) {
  *count = static_cast<int>(std::size(kMediaTypes));
  return kMediaTypes;
}

FileTypeFilters ReadFrameFileTypeFilters() {
  FileTypeFilters filters;
  filters.fileTypes = ReadBits(kFileTypes, static_cast<int>(std::size(kFileTypes)));
  filters.mediaTypes = ReadBits(kMediaTypes, static_cast<int>(std::size(kMediaTypes)));
  return filters;
}

unsigned FileTypeQuery(unsigned bits, unsigned queryIndex, bool media) {
  int count = 0;
  const FileTypeEntry* table = media ? FrameMediaTypes(&count) : FrameFileTypes(&count);
  for (int i = 0; i < count; ++i)
    if (table[i].queryIndex == queryIndex) return bits & (1u << table[i].bit);
  // A query index found in no entry gives 0, the same as a type that is off.
  return 0;
}
