#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/db/OdDbHandleTable.h"
#include "kit/db/OdDbHeaderVars.h"
#include "kit/db/OdDbObject.h"

class OdDbHostAppServices;
class OdDbLayout;
class OdDbBlockTableRecord;

// The drawing database: all objects by handle, the header variables, the tables and the named
// object dictionary. Readers (DXF, DWG) fill it object by object: create, set fields, addObject.
//
// Lifetime: the database holds one reference to every object; objects are freed with it. Ids and
// raw pointers to objects stay valid while the database lives. One database is used by one thread
// at a time; many databases may live at once.
class OdDbDatabase : public OdRxObject {
public:
  // An empty database: no tables yet (readers call createDefaults or add their own).
  OdDbDatabase();
  ~OdDbDatabase() override;

  // A database with what every drawing has: the nine tables, layer "0", linetypes ByBlock,
  // ByLayer and Continuous, text style and dimension style "Standard", *Model_Space and
  // *Paper_Space with their layouts "Model" and "Layout1", the *ACTIVE viewport and the named
  // object dictionary with ACAD_LAYOUT, ACAD_MLINESTYLE (STANDARD), ACAD_PLOTSTYLENAME (Normal).
  static OdSmartPtr<OdDbDatabase> createWithDefaults(OdDbHostAppServices* host = nullptr);
  void createDefaults();

  OdDbHostAppServices* appServices() const { return m_host; }
  // Also the services of the drawings its xrefs refer to, which look their files up through them.
  void setAppServices(OdDbHostAppServices* host);

  // --- objects ---
  // Adds the object with the given handle (0: the next free one) and gives it its identity.
  // Raises OdError(eHandleExists) when the handle is taken, eAlreadyInDb when the object is in a
  // database already. Objects added inside a transaction are erased again by an abort.
  OdDbObjectId addObject(const OdDbObjectPtr& object, OdDbHandle handle = 0);
  // Adds the object with this handle (not 0) unless the handle is taken: false then, and nothing
  // changes. Readers that may meet a handle twice add this way, without asking first.
  bool tryAddObject(const OdDbObjectPtr& object, OdDbHandle handle);
  // Adds an entity to a block's entity list (adding it to the database when needed).
  OdDbObjectId addEntity(const OdDbObjectId& blockId, const OdSmartPtr<OdDbEntity>& entity, OdDbHandle handle = 0);
  // The object itself (no transaction bookkeeping), or null when missing/erased.
  OdDbObject* object(OdDbHandle h) const;
  OdDbObject* objectOrErased(OdDbHandle h) const;
  OdDbObjectId getOdDbObjectId(OdDbHandle h) const { return OdDbObjectId(const_cast<OdDbDatabase*>(this), h); }
  bool hasHandle(OdDbHandle h) const { return m_objects.contains(h); }
  OdDbHandle nextHandle() const { return m_nextHandle; }
  // Where handles given by addObject(obj, 0) start (taken handles are skipped). Readers move it
  // out of the file's range while they read, so that objects they make never take a file handle.
  void setNextHandle(OdDbHandle h) { m_nextHandle = h ? h : 1; }
  std::size_t numObjects() const { return m_objects.size(); }
  // Room for this many objects in all (readers that know the count ask once instead of growing).
  void reserveObjects(std::size_t n) { m_objects.reserve(n); }
  // Every object in handle order (for checks and counts).
  std::vector<OdDbObjectId> allObjectIds() const;

  // --- header ---
  OdDbHeaderVars& header() { return m_header; }
  const OdDbHeaderVars& header() const { return m_header; }
  bool getTILEMODE() const { return m_header.tileMode; }
  void setTILEMODE(bool b) { m_header.tileMode = b; }
  OdGePoint2d getLIMMIN() const { return m_header.limMin; }
  OdGePoint2d getLIMMAX() const { return m_header.limMax; }
  OdGePoint2d getPLIMMIN() const { return m_header.pLimMin; }
  OdGePoint2d getPLIMMAX() const { return m_header.pLimMax; }
  OdGePoint3d getEXTMIN() const { return m_header.extMin; }
  OdGePoint3d getEXTMAX() const { return m_header.extMax; }
  OdGePoint3d getPEXTMIN() const { return m_header.pExtMin; }
  OdGePoint3d getPEXTMAX() const { return m_header.pExtMax; }
  double getLTSCALE() const { return m_header.ltScale; }
  double getCELTSCALE() const { return m_header.celtScale; }
  bool getPSLTSCALE() const { return m_header.psLtScale; }
  bool getLWDISPLAY() const { return m_header.lwDisplay; }
  int getPSTYLEMODE() const { return m_header.pstyleMode; }
  int getPDMODE() const { return m_header.pdMode; }
  double getPDSIZE() const { return m_header.pdSize; }
  bool getFILLMODE() const { return m_header.fillMode; }
  bool getMIRRTEXT() const { return m_header.mirrText; }
  int getATTMODE() const { return m_header.attMode; }
  int getINSUNITS() const { return m_header.insUnits; }
  OdString getDWGCODEPAGE() const { return m_header.dwgCodePage; }

  // The file's version code as read ("AC1015"); empty for a database made in memory.
  const OdString& originalFileVersion() const { return m_fileVersion; }
  void setOriginalFileVersion(const OdString& v) { m_fileVersion = v; }
  // The path the drawing was read from; empty for a database made in memory. Files the drawing
  // names (fonts, images) are also looked for in its folder.
  const OdString& getFilename() const { return m_fileName; }
  void setFilename(const OdString& path) { m_fileName = path; }
  // Warnings of the reader (damaged or skipped objects), in order; the first thousand are kept,
  // the count is exact.
  const std::vector<OdString>& readWarnings() const { return m_warnings; }
  std::uint64_t readWarningCount() const { return m_warningCount; }
  void addReadWarning(const OdString& text);
  // Warnings a reader counted without keeping their texts.
  void countReadWarnings(std::uint64_t more) { m_warningCount += more; }

  // --- external references ---
  // The drawing an xref block (by the block record's handle) stands for, read with this one; null
  // when it was not found or could not be read. This database keeps it alive, and it is not changed
  // after the read, so threads that draw this drawing may read it at once.
  const OdDbDatabase* externalReference(OdDbHandle block) const;
  void setExternalReference(OdDbHandle block, const OdSmartPtr<OdDbDatabase>& xref);

  // --- tables and dictionaries ---
  OdDbObjectId getBlockTableId() const { return id(m_blockTable); }
  OdDbObjectId getLayerTableId() const { return id(m_layerTable); }
  OdDbObjectId getLinetypeTableId() const { return id(m_linetypeTable); }
  OdDbObjectId getTextStyleTableId() const { return id(m_textStyleTable); }
  OdDbObjectId getViewportTableId() const { return id(m_viewportTable); }
  OdDbObjectId getViewTableId() const { return id(m_viewTable); }
  OdDbObjectId getDimStyleTableId() const { return id(m_dimStyleTable); }
  OdDbObjectId getUCSTableId() const { return id(m_ucsTable); }
  OdDbObjectId getRegAppTableId() const { return id(m_regAppTable); }
  OdDbObjectId getNamedObjectsDictionaryId() const { return id(m_namedObjects); }
  // Entries of the named object dictionary (null when missing).
  OdDbObjectId getLayoutDictionaryId() const;
  OdDbObjectId getMLStyleDictionaryId() const;
  OdDbObjectId getPlotStyleNameDictionaryId() const;
  OdDbObjectId getGroupDictionaryId() const;

  OdDbObjectId getModelSpaceId() const { return id(m_modelSpace); }
  OdDbObjectId getPaperSpaceId() const { return id(m_paperSpace); }
  OdDbObjectId getLayerZeroId() const { return id(m_layerZero); }
  OdDbObjectId getLinetypeByLayerId() const { return id(m_ltByLayer); }
  OdDbObjectId getLinetypeByBlockId() const { return id(m_ltByBlock); }
  OdDbObjectId getLinetypeContinuousId() const { return id(m_ltContinuous); }

  // Readers register the tables and special records they made (by handle).
  enum Slot {
    kBlockTableSlot,
    kLayerTableSlot,
    kLinetypeTableSlot,
    kTextStyleTableSlot,
    kViewportTableSlot,
    kViewTableSlot,
    kDimStyleTableSlot,
    kUCSTableSlot,
    kRegAppTableSlot,
    kNamedObjectsSlot,
    kModelSpaceSlot,
    kPaperSpaceSlot,
    kLayerZeroSlot,
    kLinetypeByLayerSlot,
    kLinetypeByBlockSlot,
    kLinetypeContinuousSlot
  };
  void setSlot(Slot slot, OdDbHandle h);

  // The active layout's block: *Model_Space with TILEMODE on, else *Paper_Space.
  OdDbObjectId getActiveLayoutBTRId() const;
  OdDbObjectId currentLayoutId() const;
  // Layouts in tab order (model first), from the layout dictionary.
  std::vector<OdDbObjectId> layoutIdsInTabOrder() const;
  OdDbObjectId findLayoutNamed(const OdString& name) const;
  // Plot style name of a placeholder id (kById entities and layers); empty when unknown.
  OdString plotStyleNameOf(const OdDbObjectId& placeholder) const;

  // Makes what a drawing without layouts (R12 and older files) needs for printing and page setup:
  // *Model_Space/*Paper_Space blocks, the layout dictionary with "Model" (model type) and
  // "Layout1", each linked to its block. Existing layouts are kept; missing links are mended.
  void ensureLayouts();

  // --- transactions ---
  // Nested transactions; abort restores every object opened for write (or written through a
  // setter) since the matching start, the header variables, and erases the objects added.
  void startTransaction();
  void endTransaction();
  void abortTransaction();
  int numActiveTransactions() const { return static_cast<int>(m_transactions.size()); }
  // Called by objects on write; snapshots the object once per transaction.
  void noteWrite(OdDbObject* object);

private:
  OdDbObjectId id(OdDbHandle h) const { return OdDbObjectId(const_cast<OdDbDatabase*>(this), h); }
  OdDbObjectId namedEntry(const char* name) const;

  struct Transaction {
    OdDbHeaderVars header;
    std::unordered_map<OdDbHandle, OdDbObjectPtr> snapshots;
    std::vector<OdDbHandle> added;
  };

  struct HandleOf {
    OdDbHandle operator()(const OdDbObject* o) const { return o->getDbHandle(); }
  };

  OdDbHostAppServices* m_host = nullptr;
  // Holds one reference to each object (taken in addObject, given back when it leaves).
  OdDbHandleTable<OdDbObject*, nullptr, HandleOf> m_objects;
  OdDbHandle m_nextHandle = 1;
  OdDbHeaderVars m_header;
  OdString m_fileVersion;
  OdString m_fileName;
  std::vector<OdString> m_warnings;
  std::uint64_t m_warningCount = 0;
  std::vector<std::pair<OdDbHandle, OdSmartPtr<OdDbDatabase>>> m_xrefs;  // few: a list, not a map
  std::vector<Transaction> m_transactions;
  OdDbHandle m_blockTable = 0, m_layerTable = 0, m_linetypeTable = 0, m_textStyleTable = 0, m_viewportTable = 0,
             m_viewTable = 0, m_dimStyleTable = 0, m_ucsTable = 0, m_regAppTable = 0, m_namedObjects = 0,
             m_modelSpace = 0, m_paperSpace = 0, m_layerZero = 0, m_ltByLayer = 0, m_ltByBlock = 0, m_ltContinuous = 0;
};

using OdDbDatabasePtr = OdSmartPtr<OdDbDatabase>;
