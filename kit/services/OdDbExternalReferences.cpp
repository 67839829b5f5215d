/*
 * Reads a drawing from a stream by showing its first bytes to the registered readers, and follows
 * xref blocks into the drawings they name. XrefLoad walks a database's block table, loads each
 * unlinked xref, links it and recurses into it one level deeper. Its chain of normalised paths,
 * pushed and popped around each walk, refuses references back up the tree, while its map, kept for
 * the whole load, reads each file once and remembers failures. Every warning is added to the top
 * drawing.
 */
#include "kit/services/OdDbExternalReferences.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kit/db/OdDbDatabase.h"
#include "kit/db/OdDbSymbolTable.h"
#include "kit/services/OdDbFileReaders.h"
#include "kit/services/OdDbHostAppServices.h"

OdDbDatabasePtr odReadDrawingStream(OdStreamBuf* stream, OdDbHostAppServices* host) {
  if (!stream) throw OdError(eNullObjectPointer);
  // Rewound before and after sniffing, so the chosen reader always starts at byte 0.
  stream->rewind();
  unsigned char head[kOdFileReaderHeadSize] = {};
  const std::uint64_t len = stream->length();
  // A 5-byte stream shows the readers 5 bytes; an empty one shows size 0 and skips the read.
  const std::size_t size = len < sizeof head ? static_cast<std::size_t>(len) : sizeof head;
  if (size > 0) {
    stream->getBytes(head, static_cast<std::uint32_t>(size));
    stream->rewind();
  }
  const OdDbFileReader* reader = odFindFileReader(head, size);
  if (!reader) throw OdError(eNotImplementedYet);
  OdDbDatabasePtr db = reader->read(stream, host);
  if (db && !db->appServices()) db->setAppServices(host);
  if (db && db->getFilename().isEmpty()) db->setFilename(stream->fileName());
  return db;
}

namespace {

// Normalises a path so two spellings of one file compare equal; when that fails the raw UTF-8 text
// is the key.
std::string sameFileKey(const OdString& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::weakly_canonical(std::filesystem::path(path.toUtf8()), ec);
  return ec ? path.toUtf8() : p.string();
}

// One load of a drawing's references: the files read so far (null for those that failed) and the
// chain of drawings being read, to tell a reference back up the chain.
class XrefLoad {
public:
  XrefLoad(OdDbDatabase* top, OdDbHostAppServices* host) : m_top(top), m_host(host) {}

  void follow(OdDbDatabase* db, int depth) {
    // The drawing's own key stays on the chain while its references load, so any of them naming it
    // is refused.
    m_chain.push_back(sameFileKey(db->getFilename()));
    auto blocks = db->getBlockTableId().openAs<OdDbSymbolTable>();
    if (blocks) {
      // A copy: reading another drawing never changes this table, but the ids are cheap to keep.
      const std::vector<OdDbObjectId> ids = blocks->recordIds();
      for (const OdDbObjectId& id : ids) {
        auto* block = dynamic_cast<OdDbBlockTableRecord*>(db->object(id.getHandle()));
        // Non-xref blocks and blocks linked already are skipped, which is why a second call leaves
        // earlier links as they are.
        if (!block || !block->isFromExternalReference() || db->externalReference(id.getHandle())) continue;
        // An overlay is seen only from the drawing that attached it, never through another one.
        if (depth > 0 && (block->blockFlags & OdDbBlockTableRecord::kOverlay)) continue;
        if (m_host->isCancelled()) throw UserBreak();
        OdDbDatabasePtr xref = load(*db, *block, depth);
        if (xref) db->setExternalReference(id.getHandle(), xref);
      }
    }
    m_chain.pop_back();
  }

private:
  void warn(const OdDbBlockTableRecord& block, const char* what, const OdString& path) {
    m_top->addReadWarning(OdString("External reference \"") + block.getName() + OdString("\" ") + OdString(what) +
                          OdString(": ") + path);
  }

  // Checks run in order: located file, cycle, depth, cache; only a file passing all four reaches a
  // reader.
  OdDbDatabasePtr load(OdDbDatabase& db, const OdDbBlockTableRecord& block, int depth) {
    const OdString stored = block.pathName;
    const OdString found = stored.isEmpty() ? OdString() : m_host->locateFile(stored, &db, kXRefDrawing);
    if (found.isEmpty()) {
      warn(block, "not found", stored);
      return OdDbDatabasePtr();
    }
    const std::string key = sameFileKey(found);
    if (std::find(m_chain.begin(), m_chain.end(), key) != m_chain.end()) {
      warn(block, "refers back to a drawing that refers to it", found);
      return OdDbDatabasePtr();
    }
    // The opened drawing is level 0, so with a limit of 16 a reference at level 16 loads but one
    // at 17 does not.
    if (depth + 1 > kOdMaxExternalReferenceDepth) {
      warn(block, "lies too deep in references to references", found);
      return OdDbDatabasePtr();
    }
    auto known = m_loaded.find(key);
    if (known != m_loaded.end()) {  // read once, drawn wherever it is referred to
      // A cached failure is warned again for each block naming it, but never read again.
      if (!known->second) warn(block, "cannot be read", found);
      return known->second;
    }
    OdDbDatabasePtr xref;
    try {
      if (OdDbHostAppProgressMeter* meter = m_host->progressMeter()) meter->start(OdString("Loading ") + found);
      OdStreamBufPtr stream = m_host->openReferencedFile(found);
      xref = odReadDrawingStream(stream.get(), m_host);
    } catch (const OdError& e) {
      // The failure is cached as null, so other blocks naming this file skip the read.
      m_loaded.emplace(key, OdDbDatabasePtr());
      warn(block, "cannot be read", found + OdString(" (") + e.description() + OdString(")"));
      return OdDbDatabasePtr();
    }
    m_loaded.emplace(key, xref);
    if (!xref) return xref;
    xref->setFilename(found);  // its own references and fonts are looked for beside it
    for (const OdString& text : xref->readWarnings()) m_top->addReadWarning(block.getName() + OdString(": ") + text);
    // Texts arrive prefixed with the block name; warnings the xref counted without keeping a text
    // are added as a bare count.
    m_top->countReadWarnings(xref->readWarningCount() - xref->readWarnings().size());
    // Recursion runs after caching, so the same file met again lower in the tree comes from the
    // map.
    follow(xref.get(), depth + 1);
    return xref;
  }

  OdDbDatabase* m_top;
  OdDbHostAppServices* m_host;
  std::map<std::string, OdDbDatabasePtr> m_loaded;
  std::vector<std::string> m_chain;
};

}  // namespace

void odLoadExternalReferences(OdDbDatabase* db, OdDbHostAppServices* host) {
  // A null database or host makes the call do nothing.
  if (!db || !host) return;
  XrefLoad(db, host).follow(db, 0);
}
