/*
 * Builds a MULTILEADER entity from its groups and, for old paper viewports, reads view settings
 * out of their ACAD xdata. dxfBuildMLeader runs one pass over the groups as a small state machine:
 * the block markers 300 to 305 move the state, and every other group is read by what the current
 * block means. So the same code (40, 291, 304, 340) sets different fields at top level, in the
 * context, in a leader or in a leader line. A few top-level values only fill gaps the context
 * left, or override every leader at the end.
 */
#include "kit/db/OdDbDimension.h"
#include "kit/db/OdDbViewport.h"
#include "kit/dxf/DxfCursor.h"

// MULTILEADER: the context data block (300 "CONTEXT_DATA{" ... 301 "}") holds what is drawn:
// the content and, in 302 "LEADER{" ... 303 "}", the leaders with their 304 "LEADER_LINE{" lines.
OdSmartPtr<OdDbEntity> dxfBuildMLeader(DxfReaderContext& ctx, const DxfGroups& gs) {
  auto m = OdDbMLeader::createObject();
  // kTop is outside the context block, kContext inside it, kLeader inside a LEADER{ and kLine
  // inside a LEADER_LINE{.
  enum { kTop, kContext, kLeader, kLine } state = kTop;
  bool textSet = false;
  int dogleg = -1;  // the entity's own switch, when present, holds for every leader
  for (const auto& g : gs) {
    // Marker groups change the state and are never read as values.
    if (g.code == 300) {
      state = kContext;
      continue;
    }
    if (g.code == 301) {
      state = kTop;
      continue;
    }
    if (g.code == 302) {
      m->leaders.emplace_back();
      state = kLeader;
      continue;
    }
    if (g.code == 303) {
      state = kContext;
      continue;
    }
    // Only inside a leader does 304 open a line; in the context it is the text content, read
    // below.
    if (g.code == 304 && state == kLeader) {
      m->leaders.back().lines.emplace_back();
      state = kLine;
      continue;
    }
    // 305 ends a line and returns to its leader.
    if (g.code == 305) {
      state = kLeader;
      continue;
    }
    switch (state) {
      case kLine: {
        auto& v = m->leaders.back().lines.back().vertices;
        // A 10 starts a new vertex. 20 and 30 fill the last one and are ignored when there is none
        // yet.
        if (g.code == 10)
          v.emplace_back(g.real(), 0, 0);
        else if (g.code == 20 && !v.empty())
          v.back().y = g.real();
        else if (g.code == 30 && !v.empty())
          v.back().z = g.real();
        break;
      }
      case kLeader: {
        auto& l = m->leaders.back();
        // The 10/20/30 groups give the last leader line point and 11/21/31 the dogleg direction,
        // both read through dxfCoord.
        if (dxfCoord(g, 10, l.lastLeaderLinePoint) || dxfCoord(g, 11, l.doglegDirection)) break;
        if (g.code == 40)
          l.doglegLength = g.real();
        else if (g.code == 291)
          l.hasDogleg = g.int32() != 0;
        break;
      }
      case kContext: {
        if (dxfCoord(g, 11, m->textNormal) || dxfCoord(g, 12, m->textLocation) || dxfCoord(g, 13, m->textDirection) ||
            dxfCoord(g, 14, m->blockNormal) || dxfCoord(g, 15, m->blockPosition))
          break;
        switch (g.code) {
          case 40: m->scale = g.real(); break;
          case 41: m->textHeight = g.real(); break;
          case 44: m->textDefinedHeight = g.real(); break;
          case 45: m->lineSpacingFactor = g.real(); break;
          case 140: m->arrowSize = g.real(); break;
          case 145: m->landingGap = g.real(); break;
          case 170: m->lineSpacingStyle = g.int32(); break;
          case 171: m->textAttachment = g.int32(); break;
          case 172: m->textFlowDirection = g.int32(); break;
          case 304:
            m->text = ctx.str(g);
            textSet = true;
            break;
          case 340: m->textStyleId = ctx.idOf(g.handle()); break;
          case 42: m->textRotation = g.real(); break;
          case 43: m->textWidth = g.real(); break;
          case 90: m->textColor = dxfColorFromRaw(g.integer()); break;
          case 91: m->textBackgroundColor = dxfColorFromRaw(g.integer()); break;
          case 141: m->textBackgroundScale = g.real(); break;
          case 92: m->textBackgroundTransparency = g.int32(); break;
          case 291:  // a mask, and in the background's colour
          case 292: {
            // 291 drives bit 1 and 292 bit 2, each set on non-zero and cleared on zero. From 0,
            // 291=1 gives 1, then 292=1 gives 3, then 291=0 gives 2.
            const int bit = g.code == 291 ? 1 : 2;
            m->textBackgroundFlags = g.int32() ? (m->textBackgroundFlags | bit) : (m->textBackgroundFlags & ~bit);
            break;
          }
          case 341: m->blockContentId = ctx.idOf(g.handle()); break;
          case 16: m->blockScale.sx = g.real(); break;
          case 26: m->blockScale.sy = g.real(); break;
          case 36: m->blockScale.sz = g.real(); break;
          case 46: m->blockRotation = g.real(); break;
          case 93: m->blockColor = dxfColorFromRaw(g.integer()); break;
          default: break;
        }
        break;
      }
      case kTop:
        switch (g.code) {
          case 340: m->styleId = ctx.idOf(g.handle()); break;
          case 170: m->leaderType = g.int32(); break;
          case 91: m->leaderLineColor = dxfColorFromRaw(g.integer()); break;
          case 341: m->leaderLinetypeId = ctx.idOf(g.handle()); break;
          case 171: m->leaderLineWeight = static_cast<OdDb::LineWeight>(g.int32()); break;
          case 342: m->arrowBlockId = ctx.idOf(g.handle()); break;
          // The top-level 42 only fills the arrow size when the context's 140 left it at 0.
          case 42:
            if (m->arrowSize == 0) m->arrowSize = g.real();
            break;
          case 172: m->contentType = g.int32(); break;
          // Stored as 0 or 1 and applied to every leader after the pass, over their own 291
          // values.
          case 291: dogleg = g.int32() != 0; break;
          case 292: m->textFrame = g.int32() != 0; break;
          // 343 and 344 only fill ids the context left null.
          case 343:
            if (m->textStyleId.isNull()) m->textStyleId = ctx.idOf(g.handle());
            break;
          case 344:
            if (m->blockContentId.isNull()) m->blockContentId = ctx.idOf(g.handle());
            break;
          default: break;
        }
        break;
    }
  }
  // Content type 2 with no context 304 text read falls back to 0.
  if (!textSet && m->contentType == 2) m->contentType = 0;
  if (dogleg >= 0)
    for (auto& l : m->leaders) l.hasDogleg = dogleg != 0;
  return m;
}

// R12 paper viewports: ACAD xdata "MVIEW" { version, target, direction, twist, height, centre x,
// centre y, lens, front clip, back clip, view mode, ... }.
void dxfViewportFromXData(OdDbViewport& vp) {
  // Only ACAD xdata whose first item is a 1000 string "MVIEW" is read.
  const OdDbXData* x = vp.xdataFor(OdString("ACAD"));
  if (!x || x->items.empty() || x->items[0].code != 1000 || x->items[0].text != OdString("MVIEW")) return;
  std::vector<const OdDbXDataItem*> pts, reals, ints;
  // Items are split by kind and then read by position, so points, reals and 16-bit integers each
  // keep their own order.
  for (const auto& it : x->items) {
    if (it.code == 1010)
      pts.push_back(&it);
    else if (it.code == 1040)
      reals.push_back(&it);
    else if (it.code == 1070)
      ints.push_back(&it);
  }
  // The first point is the target, the second the view direction.
  if (pts.size() >= 2) {
    vp.viewTarget = pts[0]->point;
    vp.viewDirection = pts[1]->point.asVector();
  }
  if (reals.size() >= 3) {
    vp.twistAngle = reals[0]->real;
    vp.viewHeight = reals[1]->real;
    // The centre's y is 0 when only three reals are there.
    vp.viewCenter = {reals[2]->real, reals.size() >= 4 ? reals[3]->real : 0};
  }
  if (reals.size() >= 7) {
    vp.lensLength = reals[4]->real;
    vp.frontClipDistance = reals[5]->real;
    vp.backClipDistance = reals[6]->real;
  }
  // ints[0] is the version. Bit 1 of ints[1], the view mode, turns perspective on: a mode of 5
  // sets it, 4 does not. The flag is only set here, never cleared.
  if (ints.size() >= 2 && (ints[1]->integer & 1)) vp.statusFlags |= OdDbViewport::kPerspective;
}
