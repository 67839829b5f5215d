#pragma once

// The file and media types the file list shows, as the main frame reads them from "PrgOption".
struct FileTypeFilters {
  unsigned fileTypes = 0;  // bit n set: the type of that bit is listed
  unsigned mediaTypes = 0;
};

struct FileTypeEntry {
  const char* key;
  int defaultValue;
  unsigned queryIndex;
  unsigned bit;
  const char* pattern;  // what the refresh adds to the list patterns
};

// The tables, in the order the keys are read.
const FileTypeEntry* FrameFileTypes(int* count);
const FileTypeEntry* FrameMediaTypes(int* count);

FileTypeFilters ReadFrameFileTypeFilters();
// Non-zero when the type of that query index is on; 0 for an index the table has no entry for.
unsigned FileTypeQuery(unsigned bits, unsigned queryIndex, bool media);
