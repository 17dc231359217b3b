/*
 * Appends strings to a vector and hands them back by index; the check runs before the cast to
 * unsigned, so a negative index throws too.
 */
#include "platform/StringList.hpp"

#include <cstddef>
#include <utility>

namespace quorvadel {

std::int32_t TStringList::Add(std::string S) {
  const std::int32_t Index = Count();
  FStrings.push_back(std::move(S));
  return Index;
}

const std::string& TStringList::Strings(std::int32_t Index) const {
  if (Index < 0 || Index >= Count()) {
    throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
  }
  return FStrings[static_cast<std::size_t>(Index)];
}

}  // namespace quorvadel
