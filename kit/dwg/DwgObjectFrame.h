#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/dwg/DwgBitReader.h"
#include "kit/dwg/DwgClasses.h"

// One application's extended data as stored: the APPID handle and the raw item bytes.
struct DwgEedBlock {
  std::uint64_t appHandle = 0;
  std::vector<std::uint8_t> bytes;
};

// What every object carries, entity or not, as read from its frame and common data.
struct DwgObjectCommon {
  std::uint64_t handle = 0;
  int type = 0;
  const DwgClass* dwgClass = nullptr;  // for types >= 500
  bool isEntity = false;
  std::uint64_t owner = 0;
  std::vector<std::uint64_t> reactors;
  std::uint64_t xdictionary = 0;
  std::vector<DwgEedBlock> eed;

  // Entity common data.
  int entMode = 0;         // 0 owner stored, 1 paper space, 2 model space
  int color = 256;         // ACI, 0 ByBlock, 256 ByLayer
  bool trueColor = false;  // 2004 and later: rgb holds the colour
  std::uint32_t rgb = 0;
  std::int32_t transparency = 0;  // as DXF group 440
  std::uint64_t colorBook = 0;  // the colour object of a colour-book colour
  double ltScale = 1.0;
  int ltypeFlags = 0;      // 0 ByLayer, 1 ByBlock, 2 Continuous, 3 handle
  int plotStyleFlags = 0;  // 0 ByLayer, 1 ByBlock, 3 handle
  bool invisible = false;
  int lineweight = -1;
  std::uint64_t layer = 0, ltype = 0, plotStyle = 0;
  bool noLinks = true;
  std::uint64_t prevEntity = 0, nextEntity = 0;
};

// An object opened for decoding: its common part read, one reader on the data bits before the
// handle stream and one on the handle stream itself.
struct DwgObjectFrame {
  DwgObjectCommon common;
  DwgBitReader data;
  DwgBitReader handles;
  std::uint64_t handleStart = 0;  // bit position where the data ends
  // The graphics an entity stores for programs that do not know its class (bit position, bytes).
  std::uint64_t graphicsBit = 0, graphicsBytes = 0;
  bool crcOk = true;
};

// Opens the object at byte offset in buffer: frame, extended data, common data and common handles.
// Raises OdError (eEndOfFile, eDwgObjectImproperlyRead) when the object cannot be framed, or
// when expectedHandle is not 0 and the object carries another handle (checked before anything
// costly, so that a map pointing many handles at one large object stays cheap).
DwgObjectFrame dwgOpenObject(const std::uint8_t* buffer, std::size_t bufferSize, std::uint64_t offset,
                             DwgVersion version, const DwgClassTable& classes, std::uint64_t expectedHandle = 0);

// The type name of an object, as DXF spells it where it has one ("LINE", "LAYOUT", ...).
std::string dwgTypeName(const DwgObjectCommon& common);
