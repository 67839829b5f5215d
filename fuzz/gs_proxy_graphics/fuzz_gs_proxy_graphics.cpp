#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kit/db/OdDbDatabase.h"
#include "kit/gs/GsProxyGraphics.h"
#include "kit/gs/GsVectorizer.h"

// The graphics a file stores for objects of unknown classes: any bytes give a bounded list of
// entities, and drawing that list stays bounded too.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static OdDbDatabasePtr db = OdDbDatabase::createWithDefaults();
  GsProxyGraphicsLimits limits;
  limits.maxEntities = 5000;
  limits.maxPoints = 200000;
  const auto made =
      gsProxyGraphicsEntities(std::string_view(reinterpret_cast<const char*>(data), size), db.get(), 0, limits);
  GsVectorizer::Options options;
  options.maxVisits = 200000;
  options.threads = 1;
  GsVectorizer v(db.get(), options);
  GsDisplayList list;
  for (const OdDbEntityPtr& e : made) v.vectorizeEntity(*e, list);
  return 0;
}
