/*
 * Maps between an index and the name of a cross-section element. The railway flag chooses one of
 * two fixed lists: the road list has ten names and the railway list has eleven.
 */
#include "util/SectionNames.h"

#include <span>

namespace {

constexpr const char* kRoadElements[] = {
    "차도", "방호벽", "중분대", "중분대1/2", "보도", "보차도 경계석", "방음벽 기초", "흙막이벽", "난간기초", "다이크",
};
constexpr const char* kRailwayElements[] = {
    "없음",     "연석",      "자갈막이(철근)", "자갈막이(무근)", "교측보도", "직결식도상",
    "자갈도상", "연석+보도", "통신구",         "통신구+보도",    "다이크",
};

std::span<const char* const> Elements(bool railway) {
  if (railway) return kRailwayElements;
  return kRoadElements;
}

}  // namespace

std::string CrossSectionElementName(int index, bool railway) {
  const auto list = Elements(railway);
  // A negative or too-large index gives the empty text instead of reading past the list.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return std::string();
  return list[static_cast<std::size_t>(index)];
}

// The same name can have different indexes: the last entry is 9 in the road list and 10 in the
// railway list.
int CrossSectionElementIndex(const std::string& name, bool railway) {
  const auto list = Elements(railway);
  for (std::size_t i = 0; i < list.size(); ++i)
    if (name == list[i]) return static_cast<int>(i);
  return -1;
}
