#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

// The records of an ACIS model, read from either of its two forms: SAT text (lines of words,
// numbers and "$n" pointers) or SAB binary (tagged values). Both give the same records, so the
// geometry is found one way whatever the form.
struct OdDbAcisField {
  enum Kind : std::uint8_t { kPointer, kNumber, kWord, kTrue, kFalse };
  Kind kind = kWord;
  double number = 0;      // a number, or the record a pointer names
  std::string_view text;  // a word; subtype brackets are the words "{" and "}"
};

struct OdDbAcisRecord {
  std::string_view name;
  std::vector<OdDbAcisField> fields;
};

struct OdDbAcisRecords {
  int version = 0;  // the header's: from 700 on every record starts with an attribute and an id
  std::vector<OdDbAcisRecord> records;
  std::deque<std::string> joined;  // binary names joined from their parts ("straight" "curve")
};

struct OdDbAcisReadLimits {
  std::size_t maxRecords = 2u * 1000 * 1000;
  std::size_t maxFields = 16u * 1000 * 1000;  // over all records: bounds the memory of any input
};

// Whether the data starts as a binary model does.
bool odDbAcisIsBinary(std::string_view data);

// False when the data is no model (its header is missing); a model cut short gives the records
// read until then. Views in `out` point into `data`, which must outlive them.
bool odDbAcisReadRecords(std::string_view data, OdDbAcisRecords& out,
                         const OdDbAcisReadLimits& limits = OdDbAcisReadLimits());
