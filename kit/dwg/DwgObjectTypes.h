#pragma once

// Fixed object type numbers of R13-R2000 files; numbers from 500 on name a class of the drawing.
namespace DwgType {
enum : int {
  kText = 1, kAttrib = 2, kAttdef = 3, kBlock = 4, kEndblk = 5, kSeqend = 6, kInsert = 7, kMInsert = 8,
  kVertex2d = 0x0A, kVertex3d = 0x0B, kVertexMesh = 0x0C, kVertexPFace = 0x0D, kVertexPFaceFace = 0x0E,
  kPolyline2d = 0x0F, kPolyline3d = 0x10, kArc = 0x11, kCircle = 0x12, kLine = 0x13,
  kDimOrdinate = 0x14, kDimLinear = 0x15, kDimAligned = 0x16, kDimAng3Pt = 0x17, kDimAng2Ln = 0x18,
  kDimRadius = 0x19, kDimDiameter = 0x1A, kPoint = 0x1B, kFace3d = 0x1C, kPolylinePFace = 0x1D,
  kPolylineMesh = 0x1E, kSolid = 0x1F, kTrace = 0x20, kShape = 0x21, kViewport = 0x22, kEllipse = 0x23,
  kSpline = 0x24, kRegion = 0x25, kSolid3d = 0x26, kBody = 0x27, kRay = 0x28, kXline = 0x29,
  kDictionary = 0x2A, kOleFrame = 0x2B, kMText = 0x2C, kLeader = 0x2D, kTolerance = 0x2E, kMLine = 0x2F,
  kBlockControl = 0x30, kBlockHeader = 0x31, kLayerControl = 0x32, kLayer = 0x33, kStyleControl = 0x34,
  kStyle = 0x35, kLtypeControl = 0x38, kLtype = 0x39, kViewControl = 0x3C, kView = 0x3D,
  kUcsControl = 0x3E, kUcs = 0x3F, kVportControl = 0x40, kVport = 0x41, kAppidControl = 0x42,
  kAppid = 0x43, kDimstyleControl = 0x44, kDimstyle = 0x45, kVpEntHdrControl = 0x46, kVpEntHdr = 0x47,
  kGroup = 0x48, kMLineStyle = 0x49, kOle2Frame = 0x4A, kDummy = 0x4B, kLongTransaction = 0x4C,
  kLwPolyline = 0x4D, kHatch = 0x4E, kXRecord = 0x4F, kPlaceholder = 0x50, kVbaProject = 0x51,
  kLayout = 0x52, kProxyEntity = 0x1F2, kProxyObject = 0x1F3,
  // Types that only exist as classes of the drawing get numbers of their own here.
  kImage = 0x1001, kImageDef = 0x1002, kWipeout = 0x1003, kDictionaryWithDefault = 0x1004,
  kPlotSettings = 0x1005, kImageDefReactor = 0x1006, kRasterVariables = 0x1007, kDictionaryVar = 0x1008,
  kTable = 0x1009, kMLeader = 0x100A, kMesh = 0x100B
};
}  // namespace DwgType

// The fixed or reader-assigned type of a class by its DXF name; 0 when the reader has none.
int dwgTypeOfClassName(const char* dxfName);

// True for the fixed types that are entities.
inline bool dwgFixedTypeIsEntity(int type) {
  return (type >= 1 && type <= 0x2F && type != DwgType::kDictionary) || type == DwgType::kOle2Frame ||
         type == DwgType::kLwPolyline || type == DwgType::kHatch || type == DwgType::kProxyEntity;
}
