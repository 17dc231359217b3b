/// \file
/// Byte streams: the abstract TStream, a growable memory stream and a file
/// stream over a POSIX descriptor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorvadel {

/// What a Seek offset counts from: the start, the position, or the end.
enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

/// A sequence of bytes with a position. Subclasses supply Read, Write and
/// Seek; the rest is built on them.
class TStream {
public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  /// Reads up to Count bytes; returns how many were read (0 at the end).
  virtual std::int64_t Read(void* Buffer, std::int64_t Count) = 0;
  /// Writes up to Count bytes; returns how many were written.
  virtual std::int64_t Write(const void* Buffer, std::int64_t Count) = 0;
  /// Moves the position and returns the new one.
  virtual std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) = 0;
  /// Total size in bytes, or -1 when the stream cannot tell (a pipe, say).
  /// By default found by seeking to the end and back.
  virtual std::int64_t Size();
  /// Cuts or extends the stream to NewSize bytes; the base class ignores it.
  virtual void SetSize(std::int64_t NewSize);

  /// \name Position
  /// Byte offset from the start, through Seek.
  ///@{
  std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(std::int64_t Pos) { Seek(Pos, TSeekOrigin::soBeginning); }
  ///@}

  /// All or nothing: "Stream read error" / "Stream write error" (EReadError /
  /// EWriteError) when fewer bytes move than asked for. ReadBuffer calls Read
  /// until the block is complete or Read returns 0.
  void ReadBuffer(void* Buffer, std::int64_t Count);
  void WriteBuffer(const void* Buffer, std::int64_t Count);
};

/// A stream over a byte vector it owns. Writing past the end grows it;
/// seeking is clamped at 0 but may pass the end (reads there return 0).
class TMemoryStream : public TStream {
public:
  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(FData.size()); }
  /// Resizes the data (new bytes are zero); the position stays within it.
  void SetSize(std::int64_t NewSize) override;

  /// Empties the stream, frees its memory and rewinds.
  void Clear();
  /// \name Contents
  /// The bytes written so far; valid until the next write or resize.
  ///@{
  const std::uint8_t* Memory() const { return FData.data(); }
  const std::vector<std::uint8_t>& Bytes() const { return FData; }
  ///@}

private:
  std::vector<std::uint8_t> FData;
  std::int64_t FPosition = 0;
};

/// Open modes of TFileStream.
enum class TFileMode { fmCreate, fmOpenRead, fmOpenWrite, fmOpenReadWrite };

/// A stream over a file it opens and closes. Read and Write retry after
/// interruptions and stop short only at the end or on an error; Seek
/// returns -1 on a file that cannot seek. Size is -1 for anything but a
/// regular file.
class TFileStream : public TStream {
public:
  /// fmCreate creates or truncates ("Cannot create file %s", EFCreateError);
  /// the open modes need an existing file ("Cannot open file %s", EFOpenError).
  TFileStream(const std::string& FileName, TFileMode Mode);
  ~TFileStream() override;

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override;
  std::int64_t Size() override;
  /// Truncates or extends the file; EStreamError when it cannot.
  void SetSize(std::int64_t NewSize) override;

  const std::string& FileName() const { return FFileName; }

private:
  std::string FFileName;
  int FHandle = -1;
};

}  // namespace quorvadel
