/*
 * Keeps the process-wide list of drawing readers and picks, for a file's first bytes, the one
 * scoring highest.
 */
#include "kit/services/OdDbFileReaders.h"

#include <vector>

namespace {

// Function-local so that readers registering from other static initialisers find it built.
std::vector<OdDbFileReader>& Readers() {
  static std::vector<OdDbFileReader> readers;
  return readers;
}

}  // namespace

void odRegisterFileReader(const OdDbFileReader& reader) {
  // Entries lacking either function are dropped silently, so a lookup never calls a null pointer.
  if (reader.confidence && reader.read) Readers().push_back(reader);
}

const OdDbFileReader* odFindFileReader(const unsigned char* head, std::size_t size) {
  const OdDbFileReader* best = nullptr;
  int bestScore = 0;
  for (const OdDbFileReader& reader : Readers()) {
    const int score = reader.confidence(head, size);
    // Strictly greater: on a tie the earlier-registered reader wins, and a score of 0 or less
    // never selects one.
    if (score > bestScore) {
      best = &reader;
      bestScore = score;
    }
  }
  return best;
}
