#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/base/OdString.h"
#include "kit/db/OdCmColor.h"
#include "kit/db/OdDbObjectArena.h"
#include "kit/db/OdDbObjectId.h"
#include "kit/ge/OdGeMatrix3d.h"

// One item of extended data (xdata, xrecords): the group code and its value. Which member holds
// the value follows the code's range: strings and handles in text, reals in real, integers in
// integer, points in point.
struct OdDbXDataItem {
  int code = 0;
  OdString text;
  double real = 0;
  std::int64_t integer = 0;
  OdGePoint3d point;
};

// Extended data of one registered application.
struct OdDbXData {
  OdString appName;
  std::vector<OdDbXDataItem> items;
};

// Declares the per-class members: the kind, the copy used by transactions and a typed creator.
#define ODDB_DECLARE_MEMBERS(Class, Kind)                                                             \
public:                                                                                               \
  static constexpr OdDbKind kKind = OdDbKind::Kind;                                                   \
  OdDbKind kind() const override { return kKind; }                                                    \
  OdDbObjectPtr clone() const override {                                                              \
    static_assert(alignof(Class) <= OdDbObjectArena::kAlignment, "arena objects are 8-byte aligned"); \
    return OdDbObjectPtr(new Class(*this), kOdRxObjAttach);                                           \
  }                                                                                                   \
  void copyFrom(const OdDbObject& o) override { *this = static_cast<const Class&>(o); }               \
  static OdSmartPtr<Class> createObject() { return OdSmartPtr<Class>::createObject(); }               \
  static OdSmartPtr<Class> cast(const OdDbObjectPtr& p) { return OdSmartPtr<Class>::cast(p); }

// Base of everything the database holds. Objects are reference counted; the database holds one
// reference for each object added to it (OdDbDatabase::addObject) and gives it its handle.
class OdDbObject : public OdRxObject {
public:
  OdDbObject() = default;
  // Copies keep identity (handle, owner, database): transactions snapshot and restore through them.
  OdDbObject(const OdDbObject& o);
  OdDbObject& operator=(const OdDbObject& o);
  ~OdDbObject() override = default;

  // Objects a big read makes come from its arena; all others from the heap (OdDbObjectArena).
  static void* operator new(std::size_t size) { return OdDbObjectArena::allocateObject(size); }
  static void operator delete(void* p, std::size_t size) noexcept { OdDbObjectArena::release(p, size); }

  virtual OdDbKind kind() const = 0;
  // A deep copy of the object's fields (same handle, not added to any database).
  virtual OdDbObjectPtr clone() const = 0;
  // Overwrites this object's fields with those of an object of the same class.
  virtual void copyFrom(const OdDbObject& o) = 0;
  // The object's DXF type name ("LINE", "LAYER", "LAYOUT"); for unknown objects the name read.
  virtual OdString dxfName() const;

  OdDbObjectId objectId() const { return OdDbObjectId(m_pDb, m_handle); }
  OdDbHandle getDbHandle() const { return m_handle; }
  OdDbDatabase* database() const { return m_pDb; }
  OdDbObjectId ownerId() const { return OdDbObjectId(m_pDb, m_owner); }
  void setOwnerId(const OdDbObjectId& id) {
    assertWriteEnabled();
    m_owner = id.getHandle();
  }
  bool isErased() const { return m_erased; }
  void erase(bool erasing = true);

  // Records the object as written in the database's open transaction (so abort restores it).
  // Setters of the page setup related classes call it; direct field writes should open for write.
  void assertWriteEnabled();

  OdDbObjectId extensionDictionary() const { return OdDbObjectId(m_pDb, m_rare ? m_rare->extDict : 0); }
  void setExtensionDictionary(OdDbHandle h);

  // Extended data by application (ACAD's TrueType face of text styles, for instance).
  const std::vector<OdDbXData>& xdata() const;
  std::vector<OdDbXData>& mutableXData();
  void setXData(std::vector<OdDbXData> xdata);
  // Moves the list out, leaving the object without extended data.
  std::vector<OdDbXData> takeXData();
  const OdDbXData* xdataFor(const OdString& appName) const;

protected:
  // Most objects have neither an extension dictionary nor extended data, and few entities name a
  // plot style or a material: all of these live apart so that they cost the others one pointer.
  struct Rare {
    OdDbHandle extDict = 0;
    std::vector<OdDbXData> xdata;
    OdDbHandle plotStyleName = 0;  // entities only
    OdDbHandle material = 0;       // entities only
  };
  const Rare* rareOrNull() const { return m_rare.get(); }
  Rare& rare();
  void dropRareIfEmpty();

private:
  friend class OdDbDatabase;
  bool m_erased = false;  // first: it takes the room left after the reference count
  OdDbDatabase* m_pDb = nullptr;
  OdDbHandle m_handle = 0;
  OdDbHandle m_owner = 0;
  std::unique_ptr<Rare> m_rare;
};

// Base of drawable objects: the common properties every entity has.
// Points of entities are in world coordinates unless a field says OCS: OCS fields are in the
// object coordinate system of `normal` (OdGeMatrix3d::planeToWorld(normal) maps them to world).
class OdDbEntity : public OdDbObject {
public:
  // The layer table record (null only before the reader resolves it) and the linetype record
  // (including the BYLAYER and BYBLOCK records). Both are records of the entity's own database:
  // they are kept by handle, which takes half the room of an id in every entity.
  OdDbObjectId layerId() const { return OdDbObjectId(database(), m_layer); }
  OdDbHandle layerHandle() const { return m_layer; }
  void setLayerId(const OdDbObjectId& id) { m_layer = id.getHandle(); }
  OdDbObjectId linetypeId() const { return OdDbObjectId(database(), m_linetype); }
  OdDbHandle linetypeHandle() const { return m_linetype; }
  void setLinetypeId(const OdDbObjectId& id) { m_linetype = id.getHandle(); }

  OdCmColor color;  // by layer unless set
  double linetypeScale = 1.0;
  // The small properties share one word with the transparency: a big drawing keeps them by the
  // hundred thousand.
  OdDb::LineWeight lineWeight = OdDb::kLnWtByLayer;
  OdDb::Visibility visibility : 1 = OdDb::kVisible;
  OdDb::PlotStyleNameType plotStyleNameType : 2 = OdDb::kPlotStyleNameByLayer;
  bool inPaperSpace : 1 = false;  // DXF group 67 as read
  std::int32_t transparency = 0;  // raw 440 value: 0 by layer, 0x01000000 by block, 0x020000TT alpha

  // The placeholder of the plot style name dictionary (kById) and the material, by handle.
  OdDbHandle plotStyleNameHandle() const;
  void setPlotStyleNameHandle(OdDbHandle h);
  OdDbHandle materialHandle() const;
  void setMaterialHandle(OdDbHandle h);
  OdDbObjectId plotStyleNameId() const { return OdDbObjectId(database(), plotStyleNameHandle()); }
  OdDbObjectId materialId() const { return OdDbObjectId(database(), materialHandle()); }

  bool isVisible() const { return visibility == OdDb::kVisible; }
  // Names resolved through the database (empty when the record is missing).
  OdString layer() const;
  OdString linetype() const;

private:
  OdDbHandle m_layer = 0;
  OdDbHandle m_linetype = 0;
};

// Every entity of a drawing carries these: a big drawing holds them by the hundred thousand.
static_assert(sizeof(OdDbEntity) <= 96, "the common entity part is kept small");

using OdDbEntityPtr = OdSmartPtr<OdDbEntity>;
