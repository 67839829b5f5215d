#include "kit/dwg/DwgReader.h"

#include <algorithm>
#include <cstdint>

#include "kit/dwg/DwgDatabaseBuilder.h"
#include "kit/dwg/DwgFile.h"
#include "kit/dwg/DwgWarnings.h"

OdDbDatabasePtr odReadDwg(OdStreamBuf* stream, OdDbHostAppServices* host, unsigned threads) {
  // A file under a megabyte is read sooner on this thread than helpers can be woken and fed.
  constexpr std::uint64_t kThreadsFrom = std::uint64_t(1) << 20;
  if (threads == 0 && stream && stream->length() - std::min(stream->tell(), stream->length()) < kThreadsFrom)
    threads = 1;
  DwgWarnings warnings(host);
  DwgFile file(stream, warnings, threads);
  OdDbDatabasePtr db = OdDbDatabasePtr::createObject();
  db->setAppServices(host);
  DwgDatabaseBuilder builder(file, db.get(), warnings, threads);
  builder.build();
  for (const std::string& w : warnings.messages()) db->addReadWarning(OdString(w));
  db->countReadWarnings(warnings.count() - warnings.messages().size());
  return db;
}
