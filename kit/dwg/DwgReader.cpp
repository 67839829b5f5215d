#include "kit/dwg/DwgReader.h"

#include "kit/dwg/DwgDatabaseBuilder.h"
#include "kit/dwg/DwgFile.h"
#include "kit/dwg/DwgWarnings.h"

OdDbDatabasePtr odReadDwg(OdStreamBuf* stream, OdDbHostAppServices* host, unsigned threads) {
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
