/// \file
/// The filer's value encoding: every value starts with a one-byte tag.
/// TWriter writes values into a stream through a buffer; TReader reads them
/// back and, when destroyed, gives back the bytes it read ahead so that the
/// stream ends right after the last byte consumed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Streams.hpp"

namespace quorvadel {

/// The tag byte before a value. Integers follow as 1, 2 or 4 signed
/// little-endian bytes; vaString has a 1-byte length, vaLString a 4-byte one.
enum class TValueType : std::uint8_t {
  vaInt8 = 0x02,
  vaInt16 = 0x03,
  vaInt32 = 0x04,
  vaString = 0x06,
  vaLString = 0x0C,
};

/// Writes tagged values to a stream it does not own, which must outlive it.
class TWriter {
public:
  /// BufSize: bytes buffered before a write to the stream (16 at least).
  TWriter(TStream& Stream, int BufSize = 1024);
  /// Flushes what is still buffered; a failure there is swallowed, so call
  /// FlushBuffer first where a write error must reach the caller.
  ~TWriter();
  TWriter(const TWriter&) = delete;
  TWriter& operator=(const TWriter&) = delete;

  /// One character, written as a string of length 1.
  void WriteChar(char Value);                    // 06 01 c
  /// Bytes as they are, no encoding; EWriteError above 2^31 - 1 bytes.
  void WriteString(std::string_view Value);      // 06 len or 0C len32, then the bytes
  /// In the fewest bytes that hold the value.
  void WriteInteger(std::int32_t Value);         // the shortest of 02, 03, 04
  /// Count bytes as they are, with no tag.
  void Write(const void* Buffer, std::int64_t Count);  // raw block, no tag
  /// Writes the buffered bytes to the stream; EWriteError when it takes
  /// fewer.
  void FlushBuffer();

private:
  void WriteValue(TValueType Value);
  TStream& FStream;
  std::vector<std::uint8_t> FBuffer;
  std::size_t FBufPos = 0;
};

/// Reads tagged values from a stream it does not own, which must outlive
/// it. It reads ahead in blocks of BufSize bytes (16 at least).
class TReader {
public:
  TReader(TStream& Stream, int BufSize = 1024);
  /// Calls FixupBuffer.
  ~TReader();
  TReader(const TReader&) = delete;
  TReader& operator=(const TReader&) = delete;

  /// Errors: a tag that does not fit raises EReadError "Invalid property
  /// value"; a stream that ends early raises EReadError "Stream read error".
  char ReadChar();
  /// vaString or vaLString; a length beyond what the stream holds raises
  /// before anything is allocated (a stream that cannot tell its size gets
  /// memory only as the bytes arrive).
  std::string ReadString();
  /// vaInt8, vaInt16 or vaInt32.
  std::int32_t ReadInteger();
  /// Exactly Count raw bytes, no tag.
  void Read(void* Buffer, std::int64_t Count);

  /// Bytes still to be had from the buffer and the stream, or -1 when the
  /// stream cannot tell its size.
  std::int64_t Remaining();

  /// Moves the stream back over the bytes read ahead into the buffer.
  void FixupBuffer();

private:
  std::uint8_t ReadByte();
  TValueType ReadValue();
  void ReadBuffer();
  TStream& FStream;
  std::vector<std::uint8_t> FBuffer;
  std::size_t FBufPos = 0;
  std::size_t FBufEnd = 0;
};

}  // namespace quorvadel
