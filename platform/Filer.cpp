/*
 * Encodes strings and integers as a tag byte plus data, lengths and numbers low byte first, and
 * decodes them again. On the writing side the value methods funnel through Write, which collects
 * bytes in FBuffer until they no longer fit. On the reading side FBufPos and FBufEnd bound the
 * bytes fetched but not yet consumed, so the stream's own position runs ahead of the reader's
 * until FixupBuffer seeks back. Other code may use the same stream directly only after FlushBuffer
 * or FixupBuffer, otherwise bytes land out of order or get skipped.
 */
#include "platform/Filer.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/Exceptions.hpp"

namespace quorvadel {

namespace {

[[noreturn]] void PropValueError() { throw EReadError("Invalid property value"); }
[[noreturn]] void ReadError() { throw EReadError("Stream read error"); }

// Text of unknown length is read in steps of this size, so that a length
// field alone never makes us allocate more than the stream delivers.
constexpr std::int64_t kReadStep = 1 << 16;

}  // namespace

// ---------------------------------------------------------------- TWriter

TWriter::TWriter(TStream& Stream, int BufSize)
    : FStream(Stream), FBuffer(static_cast<std::size_t>(std::max(BufSize, 16))) {}

TWriter::~TWriter() {
  try {
    FlushBuffer();
  } catch (...) {
    // Destructors must not throw; callers that care flush explicitly.
  }
}

void TWriter::FlushBuffer() {
  if (FBufPos == 0) return;
  const std::size_t N = FBufPos;
  // Emptied before the stream call, so when WriteBuffer throws, the destructor's flush finds
  // nothing and does not send the same bytes twice.
  FBufPos = 0;
  FStream.WriteBuffer(FBuffer.data(), static_cast<std::int64_t>(N));
}

void TWriter::Write(const void* Buffer, std::int64_t Count) {
  if (Count <= 0) return;
  const auto* P = static_cast<const std::uint8_t*>(Buffer);
  const auto Room = static_cast<std::int64_t>(FBuffer.size() - FBufPos);
  // An exact fit stays buffered until a later write or flush. With 10 of 16 bytes used, 6 more are
  // just copied, while 7 first flush the 10 and then start the buffer anew.
  if (Count <= Room) {
    std::memcpy(FBuffer.data() + FBufPos, P, static_cast<std::size_t>(Count));
    FBufPos += static_cast<std::size_t>(Count);
    return;
  }
  // A block larger than the buffer's room goes to the stream in one call.
  FlushBuffer();
  // The flush has freed the whole buffer and kept the byte order, so only a block of at least the
  // buffer's size bypasses it.
  if (Count < static_cast<std::int64_t>(FBuffer.size())) {
    std::memcpy(FBuffer.data(), P, static_cast<std::size_t>(Count));
    FBufPos = static_cast<std::size_t>(Count);
  } else {
    FStream.WriteBuffer(P, Count);
  }
}

void TWriter::WriteValue(TValueType Value) {
  const auto B = static_cast<std::uint8_t>(Value);
  Write(&B, 1);
}

void TWriter::WriteChar(char Value) { WriteString(std::string_view(&Value, 1)); }

void TWriter::WriteString(std::string_view Value) {
  if (Value.size() <= 255) {
    WriteValue(TValueType::vaString);
    const auto L = static_cast<std::uint8_t>(Value.size());
    Write(&L, 1);
  } else {
    // Checked before the tag goes out, so a refused string leaves no half-written value behind.
    if (Value.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
      throw EWriteError("Stream write error");
    WriteValue(TValueType::vaLString);
    const auto L = static_cast<std::uint32_t>(Value.size());
    const std::uint8_t Bytes[4] = {static_cast<std::uint8_t>(L), static_cast<std::uint8_t>(L >> 8),
                                   static_cast<std::uint8_t>(L >> 16),
                                   static_cast<std::uint8_t>(L >> 24)};
    Write(Bytes, 4);
  }
  Write(Value.data(), static_cast<std::int64_t>(Value.size()));
}

void TWriter::WriteInteger(std::int32_t Value) {
  const auto U = static_cast<std::uint32_t>(Value);
  std::uint8_t Bytes[5];
  std::int64_t N;
  if (Value >= -128 && Value <= 127) {
    Bytes[0] = static_cast<std::uint8_t>(TValueType::vaInt8);
    N = 1;
  } else if (Value >= -32768 && Value <= 32767) {
    Bytes[0] = static_cast<std::uint8_t>(TValueType::vaInt16);
    N = 2;
  } else {
    Bytes[0] = static_cast<std::uint8_t>(TValueType::vaInt32);
    N = 4;
  }
  // Shifting the unsigned copy emits the low byte first, in two's complement for negatives: 300
  // becomes 03 2C 01, and -1 becomes 02 FF.
  for (std::int64_t I = 0; I < N; ++I) Bytes[1 + I] = static_cast<std::uint8_t>(U >> (8 * I));
  Write(Bytes, 1 + N);
}

// ---------------------------------------------------------------- TReader

TReader::TReader(TStream& Stream, int BufSize)
    : FStream(Stream), FBuffer(static_cast<std::size_t>(std::max(BufSize, 16))) {}

TReader::~TReader() { FixupBuffer(); }

void TReader::FixupBuffer() {
  // With 16 bytes fetched and 5 consumed, the stream moves back 11. An empty buffer causes no seek
  // at all.
  if (FBufEnd > FBufPos)
    FStream.Seek(-static_cast<std::int64_t>(FBufEnd - FBufPos), TSeekOrigin::soCurrent);
  FBufPos = FBufEnd = 0;
}

void TReader::ReadBuffer() {
  // Both positions are cleared before the fetch, so a failed read leaves an empty buffer and
  // FixupBuffer has nothing to seek over. Callers must have consumed everything buffered, as it is
  // overwritten here.
  FBufPos = 0;
  FBufEnd = 0;
  const std::int64_t N = FStream.Read(FBuffer.data(), static_cast<std::int64_t>(FBuffer.size()));
  if (N <= 0) ReadError();
  FBufEnd = static_cast<std::size_t>(N);
}

std::int64_t TReader::Remaining() {
  const std::int64_t Size = FStream.Size();
  if (Size < 0) return -1;
  const std::int64_t Pos = FStream.Position();
  if (Pos < 0) return -1;
  // Bytes already fetched lie before the stream position, so they are added to what follows it.
  return static_cast<std::int64_t>(FBufEnd - FBufPos) + std::max<std::int64_t>(Size - Pos, 0);
}

void TReader::Read(void* Buffer, std::int64_t Count) {
  if (Count <= 0) return;
  auto* P = static_cast<std::uint8_t*>(Buffer);
  const std::size_t Have = FBufEnd - FBufPos;
  if (static_cast<std::int64_t>(Have) >= Count) {
    std::memcpy(P, FBuffer.data() + FBufPos, static_cast<std::size_t>(Count));
    FBufPos += static_cast<std::size_t>(Count);
    return;
  }
  // Drains the buffer, then serves the rest: with a 16-byte buffer holding 5 bytes, a request for
  // 12 copies 5, refills, takes 7 and leaves up to 9 for the next call. When the stream ends
  // midway, the destination already holds the earlier part.
  std::memcpy(P, FBuffer.data() + FBufPos, Have);
  P += Have;
  Count -= static_cast<std::int64_t>(Have);
  FBufPos = FBufEnd = 0;
  if (Count >= static_cast<std::int64_t>(FBuffer.size())) {
    // Large blocks go straight from the stream into the destination, in as
    // many parts as the stream hands over.
    FStream.ReadBuffer(P, Count);
    return;
  }
  while (Count > 0) {
    ReadBuffer();
    const std::size_t N = std::min<std::size_t>(FBufEnd, static_cast<std::size_t>(Count));
    std::memcpy(P, FBuffer.data(), N);
    FBufPos = N;
    P += N;
    Count -= static_cast<std::int64_t>(N);
  }
}

std::uint8_t TReader::ReadByte() {
  if (FBufPos == FBufEnd) ReadBuffer();
  return FBuffer[FBufPos++];
}

TValueType TReader::ReadValue() { return static_cast<TValueType>(ReadByte()); }

char TReader::ReadChar() {
  // Accepts only the short string form with length 1, as WriteChar produces it; a refused tag or
  // length stays consumed.
  if (ReadValue() != TValueType::vaString) PropValueError();
  if (ReadByte() != 1) PropValueError();
  return static_cast<char>(ReadByte());
}

std::string TReader::ReadString() {
  std::uint32_t L = 0;
  switch (ReadValue()) {
    case TValueType::vaString: L = ReadByte(); break;
    case TValueType::vaLString: {
      std::uint8_t B[4];
      Read(B, 4);
      L = static_cast<std::uint32_t>(B[0]) | static_cast<std::uint32_t>(B[1]) << 8 |
          static_cast<std::uint32_t>(B[2]) << 16 | static_cast<std::uint32_t>(B[3]) << 24;
      break;
    }
    default: PropValueError();
  }
  std::string Result;
  const std::int64_t Avail = Remaining();
  if (Avail >= 0) {
    if (static_cast<std::int64_t>(L) > Avail) ReadError();
    Result.resize(L);
    Read(Result.data(), L);
    return Result;
  }
  // Size unknown: grow with what actually arrives.
  std::int64_t Left = L;
  while (Left > 0) {
    const std::int64_t Step = std::min(Left, kReadStep);
    const std::size_t Old = Result.size();
    Result.resize(Old + static_cast<std::size_t>(Step));
    Read(Result.data() + Old, Step);
    Left -= Step;
  }
  return Result;
}

std::int32_t TReader::ReadInteger() {
  switch (ReadValue()) {
    case TValueType::vaInt8: return static_cast<std::int8_t>(ReadByte());
    case TValueType::vaInt16: {
      std::uint8_t B[2];
      Read(B, 2);
      // The cast to a signed 16-bit type restores the sign: bytes FE FF give 65534 and then -2.
      return static_cast<std::int16_t>(static_cast<std::uint16_t>(B[0] | B[1] << 8));
    }
    case TValueType::vaInt32: {
      std::uint8_t B[4];
      Read(B, 4);
      return static_cast<std::int32_t>(
          static_cast<std::uint32_t>(B[0]) | static_cast<std::uint32_t>(B[1]) << 8 |
          static_cast<std::uint32_t>(B[2]) << 16 | static_cast<std::uint32_t>(B[3]) << 24);
    }
    default: PropValueError();
  }
}

}  // namespace quorvadel
