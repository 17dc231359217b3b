/// \file
/// TPline: a growable table of vertices of a fixed dimension, kept in one
/// contiguous buffer of doubles, with editing, cached bounds, ordering,
/// clipping and two record formats.
///
/// Contents
///   1. Types: PVertex, TDPoint, TDPoint3, TVertexCompare
///   2. PlinesCount
///   3. class TPline
///        construction, editing, capacity and dimension, bounds,
///        ordering and clipping, persistence
///   4. Comparators: By1Axis, ByNAxis, ByDataFirst, ByCoord
///
/// Vertex indices count from 0, axis numbers from 1. Every refused
/// precondition raises Exception("TPline.<Operation>: <reason>") through the
/// virtual Error before anything changes.
#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

#include "platform/ByteFile.hpp"
#include "platform/Filer.hpp"
#include "platform/Persistent.hpp"
#include "platform/Streams.hpp"

namespace quorvadel {

// ------------------------------------------------------------------ Types

/// Pointer to the first coordinate of one vertex.
using PVertex = double*;

struct TDPoint {
  double v[2] = {0.0, 0.0};
  double& operator[](int I) { return v[I]; }
  double operator[](int I) const { return v[I]; }
  friend bool operator==(const TDPoint&, const TDPoint&) = default;
};

struct TDPoint3 {
  double v[3] = {0.0, 0.0, 0.0};
  double& operator[](int I) { return v[I]; }
  double operator[](int I) const { return v[I]; }
  friend bool operator==(const TDPoint3&, const TDPoint3&) = default;
};

/// Negative when V1 ranks before V2, zero when equal, positive after.
using TVertexCompare = int (*)(const double* V1, const double* V2, std::span<const double> Params);

// ------------------------------------------------------------ PlinesCount

/// Number of live polylines. Atomic: panels, and so polylines, may be made
/// and freed on several threads at once.
extern std::atomic<std::int32_t> PlinesCount;

// ------------------------------------------------------------------ TPline

class TPline : public TPersistent {
public:
  /// The largest count and capacity (one less is still refused above it).
  static constexpr std::int32_t MaxVertices = 0x0FFFFFFE;
  /// Capacity step of Add and Insert.
  static constexpr std::int32_t GrowDelta = 128;

  explicit TPline(std::int32_t Dimension);
  ~TPline() override;

  std::string ClassName() const override { return "TPline"; }

  // --- editing
  std::int32_t Add(const double* Vertex);
  std::int32_t AddVertex(std::span<const double> Values);
  std::int32_t AddVertex(std::initializer_list<double> Values) {
    return AddVertex(std::span<const double>(Values.begin(), Values.size()));
  }
  void Insert(std::int32_t Index, const double* Vertex);
  void InsertVertex(std::int32_t Index, std::span<const double> Values);
  void InsertVertex(std::int32_t Index, std::initializer_list<double> Values) {
    InsertVertex(Index, std::span<const double>(Values.begin(), Values.size()));
  }
  void Delete(std::int32_t Index);
  void Exchange(std::int32_t Index1, std::int32_t Index2);
  void Move(std::int32_t CurIndex, std::int32_t NewIndex);
  PVertex GetVertex(std::int32_t Index) const;
  void SetVertex(std::int32_t Index, const double* Vertex);
  /// Address of vertex Index without any test; callers stay within Capacity.
  PVertex GetReference(std::int32_t Index) const {
    return FVertices + static_cast<std::ptrdiff_t>(Index) * FDimension;
  }
  TDPoint GetLoc2(std::int32_t Index, std::uint8_t Axis1, std::uint8_t Axis2) const;
  TDPoint3 GetLoc3(std::int32_t Index, std::uint8_t Axis1, std::uint8_t Axis2,
                   std::uint8_t Axis3) const;
  void Clear();
  void Concat(std::span<TPline* const> Plines);
  void Concat(std::initializer_list<TPline*> Plines) {
    Concat(std::span<TPline* const>(Plines.begin(), Plines.size()));
  }

  // --- count, capacity, dimension
  std::int32_t Count() const { return FCount; }
  void SetCount(std::int32_t NewCount);
  std::int32_t Capacity() const { return FCapacity; }
  void SetCapacity(std::int32_t NewCapacity);
  std::int32_t Dimension() const { return FDimension; }
  void SetDimension(std::int32_t NewDimension);
  virtual void Grow(std::int32_t Delta);

  // --- bounds (computed on demand, cached until the next change)
  double GetMin(std::int32_t Axis);
  double GetMax(std::int32_t Axis);
  void CalcBounds();
  bool BoundsValid() const { return FBoundsValid; }

  // --- assign protocol: dimension and vertices only
  void Assign(const TPersistent* Source) override;

  // --- ordering and clipping
  void Sort(TVertexCompare Compare, std::span<const double> Params);
  void Sort(TVertexCompare Compare, std::initializer_list<double> Params) {
    Sort(Compare, std::span<const double>(Params.begin(), Params.size()));
  }
  std::int32_t Find(TVertexCompare Compare, std::span<const double> Params);
  std::int32_t Find(TVertexCompare Compare, std::initializer_list<double> Params) {
    return Find(Compare, std::span<const double>(Params.begin(), Params.size()));
  }
  std::int32_t RemoveData(std::int32_t Axis, double Value);
  void Clip(std::int32_t FromIndex, std::int32_t ToIndex);
  /// May swap entries of the caller's arrays so that Lower <= Upper per axis.
  void ClipByRange(double* Lower, double* Upper);
  void SwapAxis(std::int32_t Axis1, std::int32_t Axis2);
  void SwapAxis3(std::int32_t Axis1, std::int32_t Axis2, std::int32_t Axis3, bool Gather);

  // --- persistence: the current record (tagged filer values)
  virtual void SaveToWriter(TWriter& Writer);
  virtual void LoadFromReader(TReader& Reader);
  virtual void SaveToStream(TStream& Stream);
  virtual void LoadFromStream(TStream& Stream);
  void SaveToFile(const std::string& FileName);
  void LoadFromFile(const std::string& FileName);

  // --- persistence: the obsolete record (x, y pairs)
  void ReadObsoletePline(TByteFile& F);
  void GetObsoletePline(const std::string& FileName);
  void SaveObsoleteToFile(const std::string& FileName);

  /// Public members for the application's use.
  std::string Comment;
  bool Descending = false;
  std::int32_t Tag = 0;

protected:
  void AssignTo(TPersistent* Dest) const override;
  /// Raises Exception(Msg); never returns.
  [[noreturn]] virtual void Error(const std::string& Msg) const;

private:
  /// Largest vertex buffer ever asked of the allocator; larger sizes fail as
  /// out of memory without a call (no machine of ours maps a terabyte).
  static constexpr std::uint64_t MaxBufferBytes = std::uint64_t{1} << 40;
  /// Dimensions up to this size use stack scratch buffers for one vertex.
  static constexpr std::int32_t SmallDimension = 16;

  /// Refuses the Params of the four known comparators that do not fit this
  /// dimension (Op names the operation in the message).
  void CheckCompareParams(const char* Op, TVertexCompare Compare,
                          std::span<const double> Params) const;
  template <class TCmp>
  void QuickSort(std::int32_t L, std::int32_t R, double* Swap, double* Pivot, TCmp Cmp);
  template <class TCmp>
  std::int32_t FindBest(TCmp Cmp) const;
  /// Resizes the buffer to NewCapacity x Dimension doubles (realloc semantics;
  /// null at 0). Growing throws std::bad_alloc leaving everything as it was;
  /// a failed shrink keeps the larger block.
  void ResizeBuffer(std::int32_t NewCapacity, std::int32_t Dimension);
  void EnsureBounds();
  /// True when the Dimension doubles at P overlap this buffer.
  bool Overlaps(const double* P) const;
  /// Appends all vertices of Source (same dimension, not this) in one block.
  void AppendFrom(const TPline& Source);
  /// Assign and AssignTo: dimension and vertices of Source, capacity = count.
  void CopyFrom(const TPline& Source);
  std::int32_t AddSlow(const double* Vertex);
  /// Reads Bytes of vertex data from a source of unknown size into a buffer
  /// that grows with what arrives; on success it holds NewCount vertices.
  void LoadUnsized(TReader& Reader, std::int32_t NewCount, std::int64_t Bytes);

  bool FBoundsValid = false;
  std::int32_t FCount = 0;
  std::int32_t FCapacity = 0;
  PVertex FVertices = nullptr;
  std::int32_t FDimension = 0;
  /// Bound arrays of FDimension doubles, allocated by the first CalcBounds
  /// after construction or a change of dimension.
  std::unique_ptr<double[]> FMin;
  std::unique_ptr<double[]> FMax;
  TVertexCompare FCompare = nullptr;
  std::int32_t FSortSign = 1;
  std::span<const double> FSortParams;
};

// ------------------------------------------------------------ Comparators

int By1Axis(const double* V1, const double* V2, std::span<const double> Params);
int ByNAxis(const double* V1, const double* V2, std::span<const double> Params);
int ByDataFirst(const double* V1, const double* V2, std::span<const double> Params);
int ByCoord(const double* V1, const double* V2, std::span<const double> Params);

}  // namespace quorvadel
