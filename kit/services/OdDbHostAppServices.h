#pragma once

#include <atomic>

#include "kit/base/OdError.h"
#include "kit/base/OdStreamBuf.h"
#include "kit/base/OdString.h"
#include "kit/base/RxObject.h"

class OdDbDatabase;
using OdDbDatabasePtr = OdSmartPtr<OdDbDatabase>;

// Progress of a long kit operation (reading a drawing, regenerating).
class OdDbHostAppProgressMeter {
public:
  virtual ~OdDbHostAppProgressMeter() = default;
  virtual void start(const OdString& displayString = OdString()) = 0;
  virtual void stop() = 0;
  virtual void meterProgress() = 0;
  virtual void setLimit(int max) = 0;
};

// What a lookup is for; the font hints make the host search its font folders.
enum OdDbFindFileHint {
  kDefault = 0,
  kFontFile = 1,           // a font of unknown kind (SHX or TrueType)
  kCompiledShapeFile = 2,  // .shx
  kTrueTypeFontFile = 3,   // .ttf/.ttc
  kEmbeddedImageFile = 4,
  kXRefDrawing = 5,
  kPatternFile = 6,
  kARXApplication = 7,
  kFontMapFile = 8,
  kTXApplication = 9
};

// A TrueType face asked for by a text style.
struct OdTtfDescriptor {
  OdString face;
  bool bold = false;
  bool italic = false;
  int charset = 0;
  int pitchAndFamily = 0;
};

class OdHatchPatternManager;

// The services the kit asks of its host application. The kit's own behaviour is the default of
// each virtual; the application replaces the lookups, the warnings and the font mapping file.
class OdDbHostAppServices {
public:
  virtual ~OdDbHostAppServices() = default;

  // The kit's own lookup: an existing absolute path, or the name next to the drawing, or in the
  // current folder; ".shx" is added for hint 2 and ".ttf" for hint 3 to names without an extension.
  // Returns the full path or empty.
  virtual OdString locateFile(const OdString& fileName, OdDbDatabase* db = nullptr, OdDbFindFileHint hint = kDefault);

  virtual OdDbHostAppProgressMeter* progressMeter();

  // The kit's read-from-stream: builds a new database from a DWG or DXF stream, and, when the
  // stream names its file, reads the drawings its xref blocks refer to (odLoadExternalReferences).
  // Raises OdError on a damaged or unsupported file.
  virtual OdDbDatabasePtr readFile(OdStreamBuf* stream, bool allowCPConversion = false, bool partialLoad = false,
                                   const OdString& password = OdString());

  // Opens a drawing that another one refers to (an external reference) for reading only, never
  // locking or changing it. The default reads a regular file of at most kMaxReferencedFileBytes
  // into memory; raises OdError when it cannot.
  virtual OdStreamBufPtr openReferencedFile(const OdString& path);
  static constexpr std::uint64_t kMaxReferencedFileBytes = 1024ull * 1024 * 1024;

  // Warnings of the kit while it reads; the default ignores them.
  virtual void warning(const OdString& text);
  virtual void warningByCode(OdResult code);

  // TrueType file for a face; false when none is known.
  virtual bool trueTypeFileForFace(const OdTtfDescriptor& descriptor, OdString& fileName);
  // The font mapping file ("name;substitute" lines); empty when none.
  virtual OdString fontMappingFile();

  // A flag that, once true, makes a read in progress give up with UserBreak (a worker asked to
  // stop). The flag must outlive the reads; null for none.
  void setCancelFlag(const std::atomic<bool>* flag) { m_pCancel = flag; }
  // A host may give each reading thread a flag of its own; readers take it once, on the thread
  // that reads, and hand it to the threads that decode for them.
  virtual const std::atomic<bool>* cancelFlag() const { return m_pCancel; }
  bool isCancelled() const {
    const std::atomic<bool>* flag = cancelFlag();
    return flag && flag->load(std::memory_order_relaxed);
  }

private:
  const std::atomic<bool>* m_pCancel = nullptr;
};
