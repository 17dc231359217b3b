/// \file
/// A block of memory mapped twice, back to back, so that byte Bytes() + I is
/// byte I. Records that wrap around in it read contiguously from any start:
/// a queue kept there drops its front by moving a pointer, never its data.
/// A child the process forks does not inherit the block (its views are
/// shared mappings, which would otherwise write into the parent's).
#pragma once

#include <cstddef>
#include <cstdint>

namespace quorvadel {

class TMirroredBlock {
public:
  TMirroredBlock() = default;
  ~TMirroredBlock();
  TMirroredBlock(const TMirroredBlock&) = delete;
  TMirroredBlock& operator=(const TMirroredBlock&) = delete;

  /// Maps at least Bytes, rounded up to a multiple of both the page size and
  /// Granule (a record's size, so that records tile the block); false,
  /// holding nothing, where the system cannot (no such mapping, no memory,
  /// a size past the address space).
  bool Allocate(std::size_t Bytes, std::size_t Granule);
  /// The first of the two mappings (2 * Bytes() addressable bytes), and the
  /// size of one; null and 0 while nothing is held.
  std::uint8_t* Data() const { return FData; }
  std::size_t Bytes() const { return FBytes; }

private:
  void Release();
  std::uint8_t* FData = nullptr;
  std::size_t FBytes = 0;
};

}  // namespace quorvadel
