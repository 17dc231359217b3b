// TStringList: the class library's list of strings, cut down to what the
// chart (mark captions) and the demo need. No sorting, no
// objects, no change events.
//
// Indices count from 0. An index out of range raises EStringListError with
// the platform's message "List index out of bounds (<index>)" before
// anything changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Exceptions.hpp"
#include "platform/Persistent.hpp"

namespace quorvadel {

// Refused string-list operation ("List index out of bounds (5)").
class EStringListError : public Exception {
public:
  using Exception::Exception;
};

class TStringList : public TPersistent {
public:
  TStringList() = default;
  ~TStringList() override = default;

  std::string ClassName() const override { return "TStringList"; }

  // Appends S and returns its index.
  std::int32_t Add(std::string S);
  // Inserts S before Index; 0 <= Index <= Count (Count appends).
  void Insert(std::int32_t Index, std::string S);
  // Removes the string at Index.
  void Delete(std::int32_t Index);
  // Removes every string.
  void Clear() noexcept { FStrings.clear(); }

  std::int32_t Count() const noexcept { return static_cast<std::int32_t>(FStrings.size()); }

  // The string at Index (checked).
  const std::string& Strings(std::int32_t Index) const;
  const std::string& operator[](std::int32_t Index) const { return Strings(Index); }
  // Replaces the string at Index (checked).
  void Put(std::int32_t Index, std::string S);

  // Index of the first string equal to S, or -1. Like the platform the
  // comparison ignores ASCII letter case unless CaseSensitive is set.
  std::int32_t IndexOf(std::string_view S) const noexcept;
  bool CaseSensitive() const noexcept { return FCaseSensitive; }
  void SetCaseSensitive(bool Value) noexcept { FCaseSensitive = Value; }

  // The platform's Text: every string followed by a line break ("\n" here),
  // so {"a", "b"} gives "a\nb\n" and an empty list "".
  std::string Text() const;
  // Replaces the contents by the lines of Value; "\n", "\r\n" and "\r" end
  // a line, and a line break at the very end adds no empty line.
  void SetText(std::string_view Value);

  // Copies the strings (and the case rule) of another TStringList; any other
  // source goes to TPersistent::Assign, which reports the assignment as
  // unsupported.
  void Assign(const TPersistent* Source) override;

  // Read-only range access for loops.
  std::vector<std::string>::const_iterator begin() const noexcept { return FStrings.begin(); }
  std::vector<std::string>::const_iterator end() const noexcept { return FStrings.end(); }

private:
  [[noreturn]] static void IndexError(std::int32_t Index);

  std::vector<std::string> FStrings;
  bool FCaseSensitive = false;
};

}  // namespace quorvadel
