#include "platform/StringList.hpp"

#include <cstddef>

namespace quorvadel {

namespace {

char LowerAscii(char C) noexcept { return (C >= 'A' && C <= 'Z') ? static_cast<char>(C - 'A' + 'a') : C; }

bool SameTextAscii(std::string_view A, std::string_view B) noexcept {
  if (A.size() != B.size()) {
    return false;
  }
  for (std::size_t I = 0; I < A.size(); ++I) {
    if (LowerAscii(A[I]) != LowerAscii(B[I])) {
      return false;
    }
  }
  return true;
}

}  // namespace

void TStringList::IndexError(std::int32_t Index) {
  throw EStringListError("List index out of bounds (" + std::to_string(Index) + ")");
}

std::int32_t TStringList::Add(std::string S) {
  const std::int32_t Index = Count();
  FStrings.push_back(std::move(S));
  return Index;
}

void TStringList::Insert(std::int32_t Index, std::string S) {
  if (Index < 0 || Index > Count()) {
    IndexError(Index);
  }
  FStrings.insert(FStrings.begin() + Index, std::move(S));
}

void TStringList::Delete(std::int32_t Index) {
  if (Index < 0 || Index >= Count()) {
    IndexError(Index);
  }
  FStrings.erase(FStrings.begin() + Index);
}

const std::string& TStringList::Strings(std::int32_t Index) const {
  if (Index < 0 || Index >= Count()) {
    IndexError(Index);
  }
  return FStrings[static_cast<std::size_t>(Index)];
}

void TStringList::Put(std::int32_t Index, std::string S) {
  if (Index < 0 || Index >= Count()) {
    IndexError(Index);
  }
  FStrings[static_cast<std::size_t>(Index)] = std::move(S);
}

std::int32_t TStringList::IndexOf(std::string_view S) const noexcept {
  for (std::size_t I = 0; I < FStrings.size(); ++I) {
    if (FCaseSensitive ? FStrings[I] == S : SameTextAscii(FStrings[I], S)) {
      return static_cast<std::int32_t>(I);
    }
  }
  return -1;
}

std::string TStringList::Text() const {
  std::string Result;
  for (const std::string& S : FStrings) {
    Result += S;
    Result += '\n';
  }
  return Result;
}

void TStringList::SetText(std::string_view Value) {
  std::vector<std::string> Lines;
  std::size_t Start = 0;
  std::size_t I = 0;
  while (I < Value.size()) {
    const char C = Value[I];
    if (C == '\n' || C == '\r') {
      Lines.emplace_back(Value.substr(Start, I - Start));
      ++I;
      if (C == '\r' && I < Value.size() && Value[I] == '\n') {
        ++I;
      }
      Start = I;
    } else {
      ++I;
    }
  }
  if (Start < Value.size()) {
    Lines.emplace_back(Value.substr(Start));
  }
  FStrings = std::move(Lines);
}

void TStringList::Assign(const TPersistent* Source) {
  if (const auto* List = dynamic_cast<const TStringList*>(Source)) {
    if (List != this) {
      FStrings = List->FStrings;
      FCaseSensitive = List->FCaseSensitive;
    }
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace quorvadel
