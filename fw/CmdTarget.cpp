/*
 * Keeps one object's command map of single ids, inclusive id ranges and update handlers. OnCmdMsg
 * either fills a CCmdUI or runs a handler. A single-id entry is checked before the ranges. Mapping
 * the same id twice keeps only the last handler.
 */
#include "fw/CmdTarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

void CCmdTarget::MapCommand(unsigned id, std::function<void()> handler) { m_commands[id] = std::move(handler); }

void CCmdTarget::MapCommandRange(unsigned first, unsigned last, std::function<void(unsigned)> handler) {
  m_ranges.push_back(Range{first, last, std::move(handler)});
}

void CCmdTarget::MapUpdate(unsigned id, std::function<void(CCmdUI*)> handler) { m_updates[id] = std::move(handler); }

bool CCmdTarget::HasCommandHandler(unsigned id) const {
  if (m_commands.count(id)) return true;
  for (const Range& range : m_ranges)
    if (id >= range.first && id <= range.last) return true;
  return false;
}

bool CCmdTarget::OnCmdMsg(unsigned id, CCmdUI* pCmdUI) {
  if (pCmdUI) {
    const auto update = m_updates.find(id);
    if (update != m_updates.end()) {
      update->second(pCmdUI);
      return true;
    }
    // A command with a handler and no update handler is enabled.
    return HasCommandHandler(id);
  }
  const auto command = m_commands.find(id);
  if (command != m_commands.end()) {
    // Copy: the handler may replace the map's entries while it runs.
    auto handler = command->second;
    handler();
    return true;
  }
  // Ranges are searched in the order they were mapped and both ends are inclusive, so an id
  // covered by two ranges goes to the earlier one.
  for (const Range& range : m_ranges) {
    if (id >= range.first && id <= range.last) {
      auto handler = range.handler;
      handler(id);
      return true;
    }
  }
  return false;
}
