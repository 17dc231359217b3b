// TPline persistence: the current record (tagged filer values between
// "pline begin" and "pline end") and the obsolete record (x, y pairs).
//
// Contents
//   1. Current record: writer/reader, stream, file
//   2. Obsolete record: read, get, save
//
// Both loaders take untrusted bytes: a declared size is checked against what
// the source still holds before anything is allocated for it; a source that
// cannot tell (a pipe) gets memory only for the bytes it has delivered.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "platform/Exceptions.hpp"
#include "polyline/_Plines.hpp"

namespace quorvadel {

namespace {

constexpr char kRecordSign = 'P';
constexpr std::string_view kBegin = "pline begin";
constexpr std::string_view kEnd = "pline end";
constexpr std::string_view kObsoleteBegin = "pline start";
constexpr std::uint8_t kObsoleteSign = 0x70;
constexpr std::uint8_t kObsoleteFloatSize = 8;
// The obsolete record's writer stops one short of 4096 pairs.
constexpr std::int32_t kObsoleteMaxPairs = 4095;
// Vertex bytes taken per step when the source cannot tell its size.
constexpr std::int64_t kLoadStepBytes = 1 << 20;

}  // namespace

// ========================================================= current record

void TPline::SaveToWriter(TWriter& Writer) {
  Writer.WriteChar(kRecordSign);
  Writer.WriteString(kBegin);
  Writer.WriteInteger(Tag);
  Writer.WriteString(Comment);
  Writer.WriteInteger(FDimension);
  Writer.WriteInteger(FCount);
  Writer.Write(FVertices, static_cast<std::int64_t>(FCount) * FDimension * 8);
  Writer.WriteString(kEnd);
}

// The vertex bytes of a record whose source cannot tell its size. A declared
// count or dimension alone says nothing about what will arrive (one vertex of
// dimension 2^31-1 is 16 GiB), so the block is taken in steps and grows, by
// doubling at most, with what has been read; it becomes the vertex buffer
// only once it is complete. No zero-fill: every byte comes from the stream.
void TPline::LoadUnsized(TReader& Reader, std::int32_t NewCount, std::int64_t Bytes) {
  SetCapacity(0);
  struct TFree {
    void operator()(void* P) const { std::free(P); }
  };
  std::unique_ptr<std::uint8_t, TFree> Block;
  std::int64_t Held = 0;  // bytes allocated
  std::int64_t Done = 0;  // bytes read
  while (Done < Bytes) {
    const std::int64_t Take = std::min(kLoadStepBytes, Bytes - Done);
    if (Done + Take > Held) {
      const std::int64_t NewHeld = std::min(Bytes, std::max(Done + Take, 2 * Held));
      if (static_cast<std::uint64_t>(NewHeld) > MaxBufferBytes) throw std::bad_alloc();
      void* P = std::realloc(Block.get(), static_cast<std::size_t>(NewHeld));
      if (P == nullptr) throw std::bad_alloc();
      static_cast<void>(Block.release());
      Block.reset(static_cast<std::uint8_t*>(P));
      Held = NewHeld;
    }
    Reader.Read(Block.get() + Done, Take);
    Done += Take;
  }
  if (Bytes == 0) return;
  // Held == Bytes: exactly NewCount vertices, as SetCapacity would allocate.
  FVertices = reinterpret_cast<PVertex>(Block.release());
  FCapacity = NewCount;
  FCount = NewCount;
}

void TPline::LoadFromReader(TReader& Reader) {
  if (Reader.ReadChar() != kRecordSign)
    Error("TPline.GetFromReader: bad or obsolete pline format /use TPline.ReadObsoletePline()/");
  if (Reader.ReadString() != kBegin) Error("TPline.GetFromReader: bad pline format");
  // Cleared from here on. The buffer itself is kept while the dimension
  // stays, so that loading into a polyline of the same shape reuses memory
  // the process already has; it is freed on any failure below, which leaves
  // exactly what a full clear would.
  SetCount(0);
  try {
    Tag = Reader.ReadInteger();
    Comment = Reader.ReadString();
    const std::int32_t NewDimension = Reader.ReadInteger();
    if (NewDimension != FDimension) {
      SetCapacity(0);
      SetDimension(NewDimension);
    }
    const std::int32_t NewCount = Reader.ReadInteger();
    if (NewCount < 0 || NewCount > MaxVertices) SetCount(NewCount);  // raises its own message

    const std::int64_t VertexBytes = static_cast<std::int64_t>(FDimension) * 8;
    const std::int64_t Bytes = static_cast<std::int64_t>(NewCount) * VertexBytes;
    const std::int64_t Available = Reader.Remaining();
    if (Available >= 0) {
      if (Bytes > Available) throw EReadError("Stream read error");
      SetCapacity(NewCount);
      Reader.Read(FVertices, Bytes);  // every byte is overwritten: no zero-fill first
      FCount = NewCount;
    } else {
      LoadUnsized(Reader, NewCount, Bytes);
    }
    NoteEdit();
  } catch (...) {
    Clear();
    throw;
  }
  if (Reader.ReadString() != kEnd) Error("TPline.GetFromReader: bad pline format");
}

void TPline::SaveToStream(TStream& Stream) {
  TWriter Writer(Stream, 1024);
  SaveToWriter(Writer);
  Writer.FlushBuffer();
}

void TPline::LoadFromStream(TStream& Stream) {
  // The reader's destructor gives back its read-ahead, also on failure.
  TReader Reader(Stream, 1024);
  LoadFromReader(Reader);
}

void TPline::SaveToFile(const std::string& FileName) {
  TFileStream Stream(FileName, TFileMode::fmCreate);
  SaveToStream(Stream);
}

void TPline::LoadFromFile(const std::string& FileName) {
  TFileStream Stream(FileName, TFileMode::fmOpenRead);
  LoadFromStream(Stream);
}

// ======================================================== obsolete record

namespace {

std::uint8_t ReadByte(TByteFile& F) {
  std::uint8_t B = 0;
  F.BlockRead(&B, 1);
  return B;
}

// A length byte, replaced by a 2-byte length when it is 255, then the text.
std::string ReadWideText(TByteFile& F) {
  std::size_t L = ReadByte(F);
  if (L == 255) {
    std::uint8_t B[2];
    F.BlockRead(B, 2);
    L = static_cast<std::size_t>(B[0] | B[1] << 8);
  }
  std::string S(L, '\0');
  F.BlockRead(S.data(), static_cast<std::int64_t>(L));
  return S;
}

void AppendText(std::vector<std::uint8_t>& Out, std::string_view S) {
  Out.push_back(static_cast<std::uint8_t>(S.size()));
  Out.insert(Out.end(), S.begin(), S.end());
}

}  // namespace

void TPline::ReadObsoletePline(TByteFile& F) {
  if (ReadByte(F) != kObsoleteSign) Error("TPline.ReadObsoletePline: bad pline format");
  // A wrong opening text is as bad as a wrong closing one; returning quietly
  // here would report a foreign file as loaded.
  if (ReadWideText(F) != kObsoleteBegin) Error("TPline.ReadObsoletePline: bad pline format");
  if (ReadByte(F) != kObsoleteFloatSize) Error("TPline.ReadObsoletePline: incorrect float size");
  std::uint8_t B[2];
  F.BlockRead(B, 2);
  const std::int32_t N = B[0] | B[1] << 8;

  Clear();
  SetDimension(2);
  const std::int64_t Bytes = static_cast<std::int64_t>(N) * 16;
  const std::int64_t Size = F.FileSize();
  if (Size >= 0 && Bytes > Size - F.FilePos())
    throw EInOutError("Read beyond end of file", 100);
  SetCount(N);
  try {
    F.BlockRead(FVertices, Bytes);
  } catch (...) {
    // A pipe cannot be sized up front: a short one leaves what a short file does.
    Clear();
    throw;
  }
  NoteEdit();
  if (ReadWideText(F) != kEnd) Error("TPline.ReadObsoletePline: bad pline format");
}

void TPline::GetObsoletePline(const std::string& FileName) {
  TByteFile F;
  F.Reset(FileName);
  ReadObsoletePline(F);  // on failure F's destructor closes the file
  F.Close();
}

void TPline::SaveObsoleteToFile(const std::string& FileName) {
  const std::int32_t N = std::min(FCount, kObsoleteMaxPairs);
  std::vector<std::uint8_t> Record;
  Record.reserve(26 + static_cast<std::size_t>(N) * 16);
  Record.push_back(kObsoleteSign);
  AppendText(Record, kObsoleteBegin);
  Record.push_back(kObsoleteFloatSize);
  Record.push_back(static_cast<std::uint8_t>(N));
  Record.push_back(static_cast<std::uint8_t>(N >> 8));
  const std::size_t PairsAt = Record.size();
  Record.resize(PairsAt + static_cast<std::size_t>(N) * 16);
  for (std::int32_t I = 0; I < N; ++I) {
    const TDPoint P = GetLoc2(I, 1, 2);
    std::memcpy(Record.data() + PairsAt + static_cast<std::size_t>(I) * 16, P.v, 16);
  }
  AppendText(Record, kEnd);

  TByteFile F;
  F.Rewrite(FileName);
  F.BlockWrite(Record.data(), static_cast<std::int64_t>(Record.size()));
  F.Close();
}

}  // namespace quorvadel
