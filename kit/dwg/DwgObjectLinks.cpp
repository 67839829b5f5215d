/*
 * Turns a decoded object into the small record the builder keeps. The handle, owner, type, mode
 * and chain link go into the packed fields, and the object and its rarer links move into a
 * separately allocated DwgLinkExtras only when at least one is present.
 */
#include "kit/dwg/DwgObjectLinks.h"

#include <algorithm>

#include "kit/dwg/DwgDamage.h"

DwgObjectLinks dwgKeepLinks(DwgDecoded&& d) {
  DwgObjectLinks k;
  DwgObjectCommon& c = d.common;
  if (c.handle >= DwgObjectLinks::kHandleLimit) dwgDamaged("handle beyond any drawing's");
  k.handle = c.handle;
  k.object = std::move(d.object);
  // An owner at or above the limit becomes kHandleLimit, which no record has, instead of being cut
  // to 48 bits.
  k.owner = std::min(c.owner, DwgObjectLinks::kHandleLimit);
  k.nextEntity = c.nextEntity;
  k.type = static_cast<std::uint16_t>(c.type);
  k.entMode = static_cast<std::uint8_t>(c.entMode);
  k.isEntity = c.isEntity;
  k.linked = !c.noLinks;
  // With none of the extras present, extras stays null, and more() then returns an empty set.
  if (d.first == 0 && d.last == 0 && d.seqend == 0 && d.owned.empty() && d.layout == 0 && d.entries.empty() &&
      d.entryNames.empty() && c.colorBook == 0 && !d.isColor && !d.isVertex && c.eed.empty())
    return k;
  auto x = std::make_unique<DwgLinkExtras>();
  x->first = d.first;
  x->last = d.last;
  x->seqend = d.seqend;
  x->owned = std::move(d.owned);
  x->layout = d.layout;
  x->entries = std::move(d.entries);
  x->entryNames = std::move(d.entryNames);
  x->colorBook = c.colorBook;
  x->color = c.color;
  x->layer = c.layer;
  x->isColor = d.isColor;
  x->colorObject = std::move(d.color);
  x->isVertex = d.isVertex;
  x->vertex = d.vertex;
  x->eed = std::move(c.eed);
  k.extras = std::move(x);
  return k;
}
