/// \file
/// TStringList: the class library's list of strings, cut down to what the
/// chart's mark captions need: append, read, clear.
///
/// Indices count from 0. An index out of range raises EStringListError with
/// the platform's message "List index out of bounds (<index>)".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Exceptions.hpp"
#include "platform/Persistent.hpp"

namespace quorvadel {

/// Refused string-list operation ("List index out of bounds (5)").
class EStringListError : public Exception {
public:
  using Exception::Exception;
};

class TStringList : public TPersistent {
public:
  TStringList() = default;
  ~TStringList() override = default;

  std::string ClassName() const override { return "TStringList"; }

  /// Appends S and returns its index.
  std::int32_t Add(std::string S);
  /// Removes every string.
  void Clear() noexcept { FStrings.clear(); }

  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(FStrings.size()); }

  /// The string at Index (checked).
  const std::string& Strings(std::int32_t Index) const;
  const std::string& operator[](std::int32_t Index) const { return Strings(Index); }

private:
  std::vector<std::string> FStrings;
};

}  // namespace quorvadel
