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
#include "platform/MirroredMemory.hpp"
#include "platform/Persistent.hpp"
#include "platform/Streams.hpp"

namespace quorvadel {

// ------------------------------------------------------------------ Types

/// Pointer to the first coordinate of one vertex.
using PVertex = double*;

/// Two coordinates picked out of a vertex (see TPline::GetLoc2).
struct TDPoint {
  double v[2] = {0.0, 0.0};
  double& operator[](int I) { return v[I]; }
  double operator[](int I) const { return v[I]; }
  friend bool operator==(const TDPoint&, const TDPoint&) = default;
};

/// Three coordinates picked out of a vertex (see TPline::GetLoc3).
struct TDPoint3 {
  double v[3] = {0.0, 0.0, 0.0};
  double& operator[](int I) { return v[I]; }
  double operator[](int I) const { return v[I]; }
  friend bool operator==(const TDPoint3&, const TDPoint3&) = default;
};

/// Negative when V1 ranks before V2, zero when equal, positive after.
/// Ranks two vertices for Sort and Find; Params carries the comparator's
/// arguments (axis numbers count from 1).
using TVertexCompare = int (*)(const double* V1, const double* V2, std::span<const double> Params);

// ------------------------------------------------------------ PlinesCount

/// Number of live polylines. Atomic: panels, and so polylines, may be made
/// and freed on several threads at once.
extern std::atomic<std::int32_t> PlinesCount;

// ------------------------------------------------------------------ TPline

/// A table of vertices of Dimension doubles each. Vertex I lives at
/// GetReference(I); the buffer may move whenever the capacity changes.
class TPline : public TPersistent {
public:
  /// The largest count and capacity (one less is still refused above it).
  static constexpr std::int32_t MaxVertices = 0x0FFFFFFE;
  /// Capacity step of Add and Insert.
  static constexpr std::int32_t GrowDelta = 128;

  /// Raises Exception when Dimension < 1.
  explicit TPline(std::int32_t Dimension);
  ~TPline() override;

  std::string ClassName() const override { return "TPline"; }

  // --- editing
  /// \name Appending
  /// Copies Dimension values (AddVertex: refuses fewer) to a new last vertex
  /// and returns its index; the capacity grows by GrowDelta when full. A
  /// vertex taken from this very buffer is safe. Raises on a null vertex.
  ///@{
  std::int32_t Add(const double* Vertex);
  std::int32_t AddVertex(std::span<const double> Values);
  std::int32_t AddVertex(std::initializer_list<double> Values) {
    return AddVertex(std::span<const double>(Values.begin(), Values.size()));
  }
  ///@}
  /// \name Inserting
  /// As Add, but the new vertex goes to Index (0..Count) and those from Index
  /// on move up by one.
  ///@{
  void Insert(std::int32_t Index, const double* Vertex);
  void InsertVertex(std::int32_t Index, std::span<const double> Values);
  void InsertVertex(std::int32_t Index, std::initializer_list<double> Values) {
    InsertVertex(Index, std::span<const double>(Values.begin(), Values.size()));
  }
  ///@}
  /// Removes vertex Index; the capacity stays.
  void Delete(std::int32_t Index);
  void Exchange(std::int32_t Index1, std::int32_t Index2);
  /// Takes vertex CurIndex out and puts it back at NewIndex (both 0..Count-1);
  /// the vertices in between shift by one.
  void Move(std::int32_t CurIndex, std::int32_t NewIndex);
  /// Address of vertex Index (0..Count-1, else raises); valid until the
  /// capacity or dimension changes. Writes through it are not seen: call
  /// Changed() after them.
  PVertex GetVertex(std::int32_t Index) const;
  /// Copies Dimension values over vertex Index (0..Count-1).
  void SetVertex(std::int32_t Index, const double* Vertex);
  /// Address of vertex Index without any test; callers stay within Capacity.
  PVertex GetReference(std::int32_t Index) const {
    return FVertices + static_cast<std::ptrdiff_t>(Index) * FDimension;
  }
  /// \name Picking coordinates
  /// The given axes (from 1) of vertex Index; an axis past the dimension
  /// reads 0. Raises for a bad index or an axis of 0.
  ///@{
  TDPoint GetLoc2(std::int32_t Index, std::uint8_t Axis1, std::uint8_t Axis2) const;
  TDPoint3 GetLoc3(std::int32_t Index, std::uint8_t Axis1, std::uint8_t Axis2,
                   std::uint8_t Axis3) const;
  ///@}
  /// Count and capacity to 0: the buffer is freed.
  void Clear();
  /// \name Concatenating
  /// Appends the vertices of each polyline in turn; one of another dimension
  /// is skipped. Raises, before anything changes, for a null entry or this.
  ///@{
  void Concat(std::span<TPline* const> Plines);
  void Concat(std::initializer_list<TPline*> Plines) {
    Concat(std::span<TPline* const>(Plines.begin(), Plines.size()));
  }

  ///@}
  // --- count, capacity, dimension
  /// \name Count
  /// The number of vertices (0..MaxVertices). Growing it raises the
  /// capacity as needed and fills the new vertices with zeros.
  ///@{
  std::int32_t Count() const { return FCount; }
  void SetCount(std::int32_t NewCount);
  ///@}
  /// \name Capacity
  /// Vertices the buffer holds without growing; Count..MaxVertices, else
  /// raises. Growth that finds no memory throws std::bad_alloc and changes
  /// nothing.
  ///@{
  std::int32_t Capacity() const { return FCapacity; }
  void SetCapacity(std::int32_t NewCapacity);
  ///@}
  /// \name Ring storage
  /// UseRing keeps the vertices in a ring of at least Capacity vertices
  /// mapped twice over (platform/MirroredMemory.hpp): they stay contiguous
  /// while DropFront takes the first ones away by moving the start, and
  /// appends up to the capacity move nothing. The capacity becomes the
  /// ring's; any other change of capacity or dimension returns the vertices
  /// to an ordinary buffer. False, changing nothing, where the system maps
  /// no such ring, or for a Capacity below Count or past MaxVertices.
  /// DropFront deletes the first Count vertices (0..Count()), one edit: in
  /// a ring in O(1), otherwise the rest moves to the front.
  ///@{
  bool UseRing(std::int32_t Capacity);
  bool InRing() const { return FRing != nullptr; }
  void DropFront(std::int32_t Count);
  ///@}
  /// \name Dimension
  /// Values per vertex, 1 or more. Changing it keeps the first coordinates
  /// of each vertex, fills new ones with zeros and drops the bound cache.
  ///@{
  std::int32_t Dimension() const { return FDimension; }
  void SetDimension(std::int32_t NewDimension);
  ///@}
  /// Raises the capacity by Delta; Add and Insert call it when full, so a
  /// subclass may change the growth policy.
  virtual void Grow(std::int32_t Delta);

  // --- bounds (computed on demand, cached until the next change)
  /// \name Bounds
  /// Smallest and largest coordinate of Axis (1..Dimension, else raises)
  /// over all vertices. Empty: 1.7e308 and -1.7e308.
  ///@{
  double GetMin(std::int32_t Axis);
  double GetMax(std::int32_t Axis);
  ///@}
  /// Recomputes the bounds of every axis now.
  void CalcBounds();
  /// False after any change made through TPline until the bounds are read.
  bool BoundsValid() const { return FBoundsValid; }

  // --- changes
  /// Counts the changes other than appending at the end (Add, AddVertex,
  /// Insert at Count, Concat, growing the count): while it stays, the
  /// vertices a reader has seen are as they were, and only vertices after
  /// them can have come. Every editing call moves it on, a failed load too.
  std::uint64_t Edits() const { return FEdits; }
  /// Tells the polyline that vertices were written through GetVertex or
  /// GetReference: the bounds are computed afresh and Edits() moves on.
  void Changed() { NoteEdit(); }

  // --- assign protocol: dimension and vertices only
  /// Takes Source's dimension and vertices (capacity = count); Comment, Tag
  /// and Descending stay. Raises when Source is not a TPline.
  void Assign(const TPersistent* Source) override;

  // --- ordering and clipping
  /// \name Sorting
  /// Orders the vertices by Compare with Params, ascending, or descending
  /// when Descending is set (it is reset afterwards). Not stable. Raises for
  /// a null Compare, or Params a known comparator cannot use here.
  ///@{
  void Sort(TVertexCompare Compare, std::span<const double> Params);
  void Sort(TVertexCompare Compare, std::initializer_list<double> Params) {
    Sort(Compare, std::span<const double>(Params.begin(), Params.size()));
  }
  ///@}
  /// \name Finding
  /// Index of the first greatest vertex by Compare (the least when
  /// Descending, which is reset afterwards); -1 when empty. Raises as Sort.
  ///@{
  std::int32_t Find(TVertexCompare Compare, std::span<const double> Params);
  std::int32_t Find(TVertexCompare Compare, std::initializer_list<double> Params) {
    return Find(Compare, std::span<const double>(Params.begin(), Params.size()));
  }
  ///@}
  /// Deletes every vertex whose coordinate Axis (from 1) equals Value and
  /// returns the new count; the capacity stays.
  std::int32_t RemoveData(std::int32_t Axis, double Value);
  /// Keeps vertices FromIndex..ToIndex (both included, both valid indices)
  /// and trims the capacity to them.
  void Clip(std::int32_t FromIndex, std::int32_t ToIndex);
  /// Keeps the vertices inside [Lower, Upper] on every axis (arrays of
  /// Dimension values, bounds included); capacity = count afterwards.
  /// May swap entries of the caller's arrays so that Lower <= Upper per axis.
  void ClipByRange(double* Lower, double* Upper);
  /// Exchanges two coordinates (axes from 1) in every vertex.
  void SwapAxis(std::int32_t Axis1, std::int32_t Axis2);
  /// Needs Dimension >= 3. Gather: coordinates Axis1..Axis3 go to axes 1..3;
  /// otherwise axes 1..3 go to Axis1..Axis3. Other coordinates stay.
  void SwapAxis3(std::int32_t Axis1, std::int32_t Axis2, std::int32_t Axis3, bool Gather);

  // --- persistence: the current record (tagged filer values)
  /// \name Current record
  /// 'P', "pline begin", Tag, Comment, Dimension, Count, the vertices as
  /// 8-byte doubles, "pline end". Loading replaces dimension, vertices,
  /// Tag and Comment; it checks a declared size against what the source
  /// holds before allocating, raises Exception for a foreign or obsolete
  /// record and EReadError for a short one; a failed load leaves the
  /// polyline empty. Files: EFOpenError and EFCreateError.
  ///@{
  virtual void SaveToWriter(TWriter& Writer);
  virtual void LoadFromReader(TReader& Reader);
  virtual void SaveToStream(TStream& Stream);
  virtual void LoadFromStream(TStream& Stream);
  void SaveToFile(const std::string& FileName);
  void LoadFromFile(const std::string& FileName);

  ///@}
  // --- persistence: the obsolete record (x, y pairs)
  /// \name Obsolete record
  /// Dimension-2 polylines as x, y pairs of doubles, at most 4095 of them
  /// (saving writes the first 4095 and axes 1 and 2 only). Reading sets the
  /// dimension to 2 and raises Exception for a bad record, EInOutError for a
  /// short file or a file error.
  ///@{
  void ReadObsoletePline(TByteFile& F);
  void GetObsoletePline(const std::string& FileName);
  void SaveObsoleteToFile(const std::string& FileName);

  ///@}
  /// Public members for the application's use.
  /// Free text; saved and loaded with the current record.
  std::string Comment;
  /// Reverses the next Sort or Find; they reset it to false.
  bool Descending = false;
  /// Free for the application; saved and loaded with the current record.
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

  void NoteEdit() {
    ++FEdits;
    FBoundsValid = false;
  }

  bool FBoundsValid = false;
  std::uint64_t FEdits = 0;
  std::int32_t FCount = 0;
  std::int32_t FCapacity = 0;
  PVertex FVertices = nullptr;
  /// The ring FVertices lies in (UseRing), or null for a heap buffer.
  std::unique_ptr<TMirroredBlock> FRing;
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

/// Params {axis}: by that coordinate.
int By1Axis(const double* V1, const double* V2, std::span<const double> Params);
/// Params {axis, axis, ...}: by the first axis, ties by the next, and so on.
int ByNAxis(const double* V1, const double* V2, std::span<const double> Params);
/// Params {axis, value}: vertices whose coordinate equals value rank lower
/// (first in an ascending sort); the rest compare equal.
int ByDataFirst(const double* V1, const double* V2, std::span<const double> Params);
/// Params {axis, c}: the nearer a vertex's coordinate to c, the greater it
/// ranks (Find returns the nearest).
int ByCoord(const double* V1, const double* V2, std::span<const double> Params);

}  // namespace quorvadel
