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

enum class TValueType : std::uint8_t {
  vaInt8 = 0x02,
  vaInt16 = 0x03,
  vaInt32 = 0x04,
  vaString = 0x06,
  vaLString = 0x0C,
};

class TWriter {
public:
  TWriter(TStream& Stream, int BufSize = 1024);
  /// Flushes what is still buffered; a failure there is swallowed, so call
  /// FlushBuffer first where a write error must reach the caller.
  ~TWriter();
  TWriter(const TWriter&) = delete;
  TWriter& operator=(const TWriter&) = delete;

  void WriteChar(char Value);                    // 06 01 c
  void WriteString(std::string_view Value);      // 06 len or 0C len32, then the bytes
  void WriteInteger(std::int32_t Value);         // the shortest of 02, 03, 04
  void Write(const void* Buffer, std::int64_t Count);  // raw block, no tag
  void FlushBuffer();

private:
  void WriteValue(TValueType Value);
  TStream& FStream;
  std::vector<std::uint8_t> FBuffer;
  std::size_t FBufPos = 0;
};

class TReader {
public:
  TReader(TStream& Stream, int BufSize = 1024);
  ~TReader();
  TReader(const TReader&) = delete;
  TReader& operator=(const TReader&) = delete;

  /// Errors: a tag that does not fit raises EReadError "Invalid property
  /// value"; a stream that ends early raises EReadError "Stream read error".
  char ReadChar();
  std::string ReadString();
  std::int32_t ReadInteger();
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
