// TPline: the vertex store. Construction, editing by index, count, capacity
// and dimension, the cached bounds, copying between polylines.
//
// Contents
//   1. PlinesCount, construction, Error
//   2. Buffer: ResizeBuffer, SetCapacity, SetCount, Grow, Clear
//   3. Editing: Add, Insert, Delete, Exchange, Move, Get/SetVertex, GetLoc2/3
//   4. Dimension
//   5. Bounds
//   6. Assign, AssignTo, Concat
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "platform/Exceptions.hpp"
#include "polyline/detail/PlineInternal.hpp"
#include "polyline/_Plines.hpp"

namespace quorvadel {

using detail::MoveVertex;

// ------------------------------------------- PlinesCount, construction, Error

std::atomic<std::int32_t> PlinesCount{0};

TPline::TPline(std::int32_t Dimension) : FDimension(Dimension) {
  if (Dimension < 1) Error("TPline.Create: Invalid Dimension=" + std::to_string(Dimension));
  // The bound arrays come with the first CalcBounds: a loader may declare a
  // huge dimension and never ask for bounds.
  ++PlinesCount;
}

TPline::~TPline() {
  Clear();
  FMin.reset();
  FMax.reset();
  --PlinesCount;
}

void TPline::Error(const std::string& Msg) const { throw Exception(Msg); }

// ----------------------------------------------------------------- Buffer

void TPline::ResizeBuffer(std::int32_t NewCapacity, std::int32_t Dimension) {
  if (FRing) {
    // Out of the ring into a heap buffer, as realloc would move the block.
    const std::uint64_t Keep = std::min<std::uint64_t>(static_cast<std::uint64_t>(std::max(NewCapacity, 0)) * std::max(Dimension, 0),
                                                       static_cast<std::uint64_t>(FCapacity) * FDimension);
    double* Heap = nullptr;
    if (NewCapacity > 0 && Dimension > 0) {
      const std::uint64_t Bytes = static_cast<std::uint64_t>(NewCapacity) * static_cast<std::uint64_t>(Dimension) * sizeof(double);
      if (Bytes > MaxBufferBytes || Bytes > std::numeric_limits<std::size_t>::max()) throw std::bad_alloc();
      Heap = static_cast<double*>(std::malloc(static_cast<std::size_t>(Bytes)));
      if (Heap == nullptr) throw std::bad_alloc();
      std::memcpy(Heap, FVertices, static_cast<std::size_t>(Keep) * sizeof(double));
    }
    FRing.reset();
    FVertices = Heap;
    return;
  }
  if (NewCapacity <= 0 || Dimension <= 0) {
    std::free(FVertices);
    FVertices = nullptr;
    return;
  }
  // Both factors are below 2^31, so the product of the three fits 64 bits.
  const std::uint64_t Bytes = static_cast<std::uint64_t>(NewCapacity) *
                              static_cast<std::uint64_t>(Dimension) * sizeof(double);
  const std::uint64_t OldBytes = static_cast<std::uint64_t>(FCapacity) *
                                 static_cast<std::uint64_t>(FDimension) * sizeof(double);
  if (Bytes > MaxBufferBytes || Bytes > std::numeric_limits<std::size_t>::max()) {
    throw std::bad_alloc();
  }
  void* P = std::realloc(FVertices, static_cast<std::size_t>(Bytes));
  if (P == nullptr) {
    if (FVertices != nullptr && Bytes <= OldBytes) return;  // keep the larger block
    throw std::bad_alloc();
  }
  FVertices = static_cast<double*>(P);
}

void TPline::SetCapacity(std::int32_t NewCapacity) {
  if (NewCapacity < FCount || NewCapacity > MaxVertices) {
    Error("TPline.SetCapacity: Index out of bounds");
  }
  if (NewCapacity == FCapacity) return;
  ResizeBuffer(NewCapacity, FDimension);
  FCapacity = NewCapacity;
}

bool TPline::UseRing(std::int32_t Capacity) {
  if (Capacity < FCount || Capacity <= 0 || Capacity > MaxVertices) return false;
  const std::size_t Row = static_cast<std::size_t>(FDimension) * sizeof(double);
  auto Ring = std::make_unique<TMirroredBlock>();
  if (!Ring->Allocate(static_cast<std::size_t>(Capacity) * Row, Row)) return false;
  const std::size_t Held = Ring->Bytes() / Row;
  if (Held > static_cast<std::size_t>(MaxVertices) || Held * Row > MaxBufferBytes) return false;
  auto* Into = reinterpret_cast<double*>(Ring->Data());
  if (FCount > 0) std::memcpy(Into, FVertices, static_cast<std::size_t>(FCount) * Row);
  if (FRing) {
    FRing.reset();
  } else {
    std::free(FVertices);
  }
  FRing = std::move(Ring);
  FVertices = Into;
  FCapacity = static_cast<std::int32_t>(Held);
  return true;
}

void TPline::DropFront(std::int32_t Count) {
  if (Count < 0 || Count > FCount) Error("TPline.DropFront: Count out of bounds");
  if (Count == 0) return;
  const std::size_t Moved = static_cast<std::size_t>(Count) * static_cast<std::size_t>(FDimension);
  if (FRing) {
    // The second view repeats the first: past its end the start wraps back.
    FVertices += Moved;
    const std::size_t RingDoubles = FRing->Bytes() / sizeof(double);
    auto* Base = reinterpret_cast<double*>(FRing->Data());
    if (FVertices >= Base + RingDoubles) FVertices -= RingDoubles;
  } else {
    std::memmove(FVertices, FVertices + Moved,
                 static_cast<std::size_t>(FCount - Count) * static_cast<std::size_t>(FDimension) * sizeof(double));
  }
  FCount -= Count;
  NoteEdit();
}

void TPline::SetCount(std::int32_t NewCount) {
  if (NewCount < 0 || NewCount > MaxVertices) Error("TPline.SetCount: Index out of bounds");
  if (NewCount > FCapacity) SetCapacity(NewCount);
  if (NewCount > FCount) {
    std::fill(GetReference(FCount), GetReference(NewCount), 0.0);
  } else if (NewCount < FCount) {
    ++FEdits;
  }
  FCount = NewCount;
  FBoundsValid = false;
}

void TPline::Grow(std::int32_t Delta) {
  // A sum outside 32 bits is clamped to a value that SetCapacity refuses.
  const std::int64_t Wanted = std::clamp<std::int64_t>(
      std::int64_t{FCapacity} + Delta, std::numeric_limits<std::int32_t>::min(),
      std::numeric_limits<std::int32_t>::max());
  SetCapacity(static_cast<std::int32_t>(Wanted));
}

void TPline::Clear() {
  SetCount(0);
  SetCapacity(0);
  NoteEdit();
}

// ---------------------------------------------------------------- Editing

bool TPline::Overlaps(const double* P) const {
  // Compared as integers: the pointers may belong to unrelated objects.
  const auto Begin = reinterpret_cast<std::uintptr_t>(FVertices);
  const auto End = reinterpret_cast<std::uintptr_t>(GetReference(FCapacity));
  const auto First = reinterpret_cast<std::uintptr_t>(P);
  const auto Last = First + static_cast<std::uintptr_t>(FDimension) * sizeof(double);
  return First < End && Last > Begin;
}

std::int32_t TPline::Add(const double* Vertex) {
  if (Vertex == nullptr) Error("TPline.Add: Vertex is nil");
  if (FCount == FCapacity) return AddSlow(Vertex);
  MoveVertex(GetReference(FCount), Vertex, FDimension);
  FBoundsValid = false;
  return FCount++;
}

// Add when the buffer is full: Grow may move the buffer, so a vertex taken
// from it is copied first.
std::int32_t TPline::AddSlow(const double* Vertex) {
  const bool Inside = Overlaps(Vertex);
  detail::TVertexBuf<SmallDimension> Copy(Inside ? FDimension : 0);
  if (Inside) {
    MoveVertex(Copy.Data(), Vertex, FDimension);
    Vertex = Copy.Data();
  }
  Grow(GrowDelta);
  if (FCount >= FCapacity) Error("TPline.Add: Grow did not raise the Capacity");
  MoveVertex(GetReference(FCount), Vertex, FDimension);
  FBoundsValid = false;
  return FCount++;
}

std::int32_t TPline::AddVertex(std::span<const double> Values) {
  if (Values.size() < static_cast<std::size_t>(FDimension)) Error("TPline.AddVertex: Too few values");
  // Add copies a vertex that lies in this buffer before it can move, so the
  // values need no temporary copy here.
  return Add(Values.data());
}

void TPline::Insert(std::int32_t Index, const double* Vertex) {
  if (Index < 0 || Index > FCount) Error("TPline.Insert: Index out of bounds");
  if (Vertex == nullptr) Error("TPline.Insert: Vertex is nil");
  // Growing may move the buffer and the shift moves vertices: a vertex taken
  // from this buffer is copied before either.
  const bool Inside = Overlaps(Vertex);
  detail::TVertexBuf<SmallDimension> Copy(Inside ? FDimension : 0);
  if (Inside) {
    MoveVertex(Copy.Data(), Vertex, FDimension);
    Vertex = Copy.Data();
  }
  if (FCount == FCapacity) {
    Grow(GrowDelta);
    if (FCount >= FCapacity) Error("TPline.Insert: Grow did not raise the Capacity");
  }
  if (Index < FCount) {
    std::memmove(GetReference(Index + 1), GetReference(Index),
                 static_cast<std::size_t>(FCount - Index) * FDimension * sizeof(double));
  }
  // At the end it is an append.
  if (Index < FCount) ++FEdits;
  ++FCount;
  MoveVertex(GetReference(Index), Vertex, FDimension);
  FBoundsValid = false;
}

void TPline::InsertVertex(std::int32_t Index, std::span<const double> Values) {
  if (Values.size() < static_cast<std::size_t>(FDimension)) {
    Error("TPline.InsertVertex: Too few values");
  }
  Insert(Index, Values.data());
}

void TPline::Delete(std::int32_t Index) {
  if (Index < 0 || Index >= FCount) Error("TPline.Delete: Index out of bounds");
  --FCount;
  if (Index < FCount) {
    std::memmove(GetReference(Index), GetReference(Index + 1),
                 static_cast<std::size_t>(FCount - Index) * FDimension * sizeof(double));
  }
  NoteEdit();
}

void TPline::Exchange(std::int32_t Index1, std::int32_t Index2) {
  if (Index1 < 0 || Index1 >= FCount || Index2 < 0 || Index2 >= FCount) {
    Error("TPline.Exchange: Index out of bounds");
  }
  // Coordinates only trade places: the bounds stay valid.
  if (Index1 != Index2) {
    std::swap_ranges(GetReference(Index1), GetReference(Index1) + FDimension,
                     GetReference(Index2));
    ++FEdits;
  }
}

void TPline::Move(std::int32_t CurIndex, std::int32_t NewIndex) {
  if (CurIndex == NewIndex) return;
  if (NewIndex < 0 || NewIndex >= FCount) Error("TPline.Move: Index out of bounds");
  if (CurIndex < 0 || CurIndex >= FCount) Error("TPline.Delete: Index out of bounds");
  // Same effect as Delete(CurIndex) then Insert(NewIndex, copy), which never
  // grows: the vertices in between shift by one place in one block move.
  detail::TVertexBuf<SmallDimension> Temp(FDimension);
  MoveVertex(Temp.Data(), GetReference(CurIndex), FDimension);
  const std::size_t Row = static_cast<std::size_t>(FDimension) * sizeof(double);
  if (CurIndex < NewIndex) {
    std::memmove(GetReference(CurIndex), GetReference(CurIndex + 1),
                 static_cast<std::size_t>(NewIndex - CurIndex) * Row);
  } else {
    std::memmove(GetReference(NewIndex + 1), GetReference(NewIndex),
                 static_cast<std::size_t>(CurIndex - NewIndex) * Row);
  }
  MoveVertex(GetReference(NewIndex), Temp.Data(), FDimension);
  NoteEdit();
}

PVertex TPline::GetVertex(std::int32_t Index) const {
  if (Index < 0 || Index >= FCount) Error("TPline.GetVertex: Index out of bounds");
  return GetReference(Index);
}

void TPline::SetVertex(std::int32_t Index, const double* Vertex) {
  if (Index < 0 || Index >= FCount) Error("TPline.SetVertex: Index out of bounds");
  if (Vertex == nullptr) Error("TPline.SetVertex: Vertex is nil");
  MoveVertex(GetReference(Index), Vertex, FDimension);
  NoteEdit();
}

TDPoint TPline::GetLoc2(std::int32_t Index, std::uint8_t Axis1, std::uint8_t Axis2) const {
  if (Index < 0 || Index >= FCount) Error("TPline.GetLoc2: Index out of bounds");
  if (Axis1 == 0 || Axis2 == 0) Error("TPline.GetLoc2: Axis out of bounds");
  const double* V = GetReference(Index);
  TDPoint R;
  R[0] = Axis1 <= FDimension ? V[Axis1 - 1] : 0.0;
  R[1] = Axis2 <= FDimension ? V[Axis2 - 1] : 0.0;
  return R;
}

TDPoint3 TPline::GetLoc3(std::int32_t Index, std::uint8_t Axis1, std::uint8_t Axis2,
                         std::uint8_t Axis3) const {
  if (Index < 0 || Index >= FCount) Error("TPline.GetLoc3: Index out of bounds");
  if (Axis1 == 0 || Axis2 == 0 || Axis3 == 0) Error("TPline.GetLoc3: Axis out of bounds");
  const double* V = GetReference(Index);
  TDPoint3 R;
  R[0] = Axis1 <= FDimension ? V[Axis1 - 1] : 0.0;
  R[1] = Axis2 <= FDimension ? V[Axis2 - 1] : 0.0;
  R[2] = Axis3 <= FDimension ? V[Axis3 - 1] : 0.0;
  return R;
}

// -------------------------------------------------------------- Dimension

void TPline::SetDimension(std::int32_t NewDimension) {
  if (NewDimension == FDimension) return;
  if (NewDimension < 1) {
    Error("TPline.SetDimension: Invalid NewDimension=" + std::to_string(NewDimension));
  }
  const std::int32_t Old = FDimension;
  const std::size_t OldRow = static_cast<std::size_t>(Old);
  const std::size_t NewRow = static_cast<std::size_t>(NewDimension);
  if (FCapacity != 0) {
    if (NewDimension > Old) {
      // Resize first (the only step that can fail), then spread the vertices
      // from the last down: none is overwritten before it has moved.
      ResizeBuffer(FCapacity, NewDimension);
      for (std::size_t I = static_cast<std::size_t>(FCount); I-- > 0;) {
        double* Dst = FVertices + I * NewRow;
        std::memmove(Dst, FVertices + I * OldRow, OldRow * sizeof(double));
        std::fill(Dst + OldRow, Dst + NewRow, 0.0);
      }
    } else {
      for (std::size_t I = 1; I < static_cast<std::size_t>(FCount); ++I) {
        std::memmove(FVertices + I * NewRow, FVertices + I * OldRow, NewRow * sizeof(double));
      }
      ResizeBuffer(FCapacity, NewDimension);  // a shrink never fails
    }
  }
  FMin.reset();
  FMax.reset();
  FDimension = NewDimension;
  NoteEdit();
}

// ----------------------------------------------------------------- Bounds

void TPline::CalcBounds() {
  const auto Dim = static_cast<std::size_t>(FDimension);
  if (!FMin) FMin.reset(new double[Dim]);
  if (!FMax) FMax.reset(new double[Dim]);
  // 1.7e308 rather than the largest double: an empty polyline reports these.
  std::fill(FMin.get(), FMin.get() + Dim, 1.7e308);
  std::fill(FMax.get(), FMax.get() + Dim, -1.7e308);
  double* Lo = FMin.get();
  double* Hi = FMax.get();
  for (std::int32_t I = 0; I < FCount; ++I) {
    const double* V = GetReference(I);
    for (std::size_t A = 0; A < Dim; ++A) {
      if (Lo[A] > V[A]) Lo[A] = V[A];
      if (Hi[A] < V[A]) Hi[A] = V[A];
    }
  }
  FBoundsValid = true;
}

void TPline::EnsureBounds() {
  if (!FBoundsValid) CalcBounds();
}

double TPline::GetMin(std::int32_t Axis) {
  if (Axis < 1 || Axis > FDimension) Error("TPline.GetMin: Index out of bounds");
  EnsureBounds();
  return FMin[static_cast<std::size_t>(Axis - 1)];
}

double TPline::GetMax(std::int32_t Axis) {
  if (Axis < 1 || Axis > FDimension) Error("TPline.GetMax: Index out of bounds");
  EnsureBounds();
  return FMax[static_cast<std::size_t>(Axis - 1)];
}

// --------------------------------------------------- Assign, AssignTo, Concat

void TPline::AppendFrom(const TPline& Source) {
  if (Source.FDimension != FDimension || Source.FCount == 0) return;
  const std::int64_t NewCount = std::int64_t{FCount} + Source.FCount;
  if (NewCount > MaxVertices) Error("TPline.SetCount: Index out of bounds");
  const auto N = static_cast<std::int32_t>(NewCount);
  // As SetCount(N) followed by one block copy; the copy overwrites what
  // SetCount would have zero-filled.
  if (N > FCapacity) SetCapacity(N);
  std::memcpy(GetReference(FCount), Source.FVertices,
              static_cast<std::size_t>(Source.FCount) * FDimension * sizeof(double));
  FCount = N;
  FBoundsValid = false;
}

void TPline::Concat(std::span<TPline* const> Plines) {
  for (const TPline* P : Plines) {
    if (P == nullptr) Error("TPline.Concat: Pline is nil");
    if (P == this) Error("TPline.Concat: Pline concatenated with itself");
  }
  for (const TPline* P : Plines) AppendFrom(*P);
}

void TPline::CopyFrom(const TPline& Source) {
  if (&Source == this) {
    // A copy of itself: the vertices stay, the capacity is trimmed as after
    // any copy.
    SetCapacity(FCount);
  } else {
    // Cleared before the change of dimension: nothing is left to re-lay.
    Clear();
    SetDimension(Source.FDimension);
    AppendFrom(Source);
  }
  NoteEdit();
}

void TPline::Assign(const TPersistent* Source) {
  const auto* Src = dynamic_cast<const TPline*>(Source);
  if (Src == nullptr) Error("TPline.Assign: Source not a TPline");
  CopyFrom(*Src);
}

void TPline::AssignTo(TPersistent* Dest) const {
  auto* D = dynamic_cast<TPline*>(Dest);
  if (D == nullptr) Error("TPline.AssignTo: Dest not a TPline");
  D->CopyFrom(*this);
}

}  // namespace quorvadel
