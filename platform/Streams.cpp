/*
 * Moves bytes between caller buffers and either a growable vector or a POSIX file descriptor. The
 * all-or-nothing calls sit in the base class and go through the virtual Read and Write, so a
 * subclass only has to report how many bytes it moved. Reading and writing share one position: the
 * memory stream keeps its own, the file stream leaves it to the kernel. Failed system calls in the
 * file stream's Read and Write come out as short counts, which the base class turns into
 * exceptions.
 */
#include "platform/Streams.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.hpp"

namespace quorvadel {

// ---------------------------------------------------------------- TStream

std::int64_t TStream::Size() {
  // Finding the end moves the position, so it is saved first and restored before returning.
  const std::int64_t Pos = Seek(0, TSeekOrigin::soCurrent);
  const std::int64_t End = Seek(0, TSeekOrigin::soEnd);
  Seek(Pos, TSeekOrigin::soBeginning);
  return End;
}

void TStream::SetSize(std::int64_t /*NewSize*/) {}

void TStream::ReadBuffer(void* Buffer, std::int64_t Count) {
  // Read may hand over less than asked (a pipe, a socket): only a read of
  // nothing is the end of the data.
  auto* P = static_cast<std::uint8_t*>(Buffer);
  while (Count > 0) {
    const std::int64_t N = Read(P, Count);
    // A count above what was asked would push P past the buffer, so it is refused like the end.
    // Pieces read before the failure stay in Buffer.
    if (N <= 0 || N > Count) throw EReadError("Stream read error");
    P += N;
    Count -= N;
  }
}

void TStream::WriteBuffer(const void* Buffer, std::int64_t Count) {
  // Makes a single call, with no loop as in ReadBuffer, so Write itself has to take the whole
  // block.
  if (Count != 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

// ---------------------------------------------------------- TMemoryStream

std::int64_t TMemoryStream::Read(void* Buffer, std::int64_t Count) {
  const auto Size = static_cast<std::int64_t>(FData.size());
  if (Count <= 0 || FPosition >= Size) return 0;
  const std::int64_t N = std::min(Count, Size - FPosition);
  std::memcpy(Buffer, FData.data() + FPosition, static_cast<std::size_t>(N));
  FPosition += N;
  return N;
}

std::int64_t TMemoryStream::Write(const void* Buffer, std::int64_t Count) {
  if (Count <= 0) return 0;
  const std::int64_t End = FPosition + Count;
  if (End > static_cast<std::int64_t>(FData.size())) {
    // Growing to at least double keeps many small appends from copying the data each time: at
    // capacity 100, an End of 101 reserves 200.
    if (End > static_cast<std::int64_t>(FData.capacity()))
      FData.reserve(std::max<std::size_t>(static_cast<std::size_t>(End), FData.capacity() * 2));
    // After a seek past the end this also fills the gap with zeros: size 4, position 10 and 2
    // bytes written give size 12, with bytes 4 to 9 zero.
    FData.resize(static_cast<std::size_t>(End));
  }
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<std::size_t>(Count));
  FPosition = End;
  return Count;
}

std::int64_t TMemoryStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  switch (Origin) {
    case TSeekOrigin::soBeginning: FPosition = Offset; break;
    case TSeekOrigin::soCurrent: FPosition += Offset; break;
    case TSeekOrigin::soEnd: FPosition = static_cast<std::int64_t>(FData.size()) + Offset; break;
  }
  if (FPosition < 0) FPosition = 0;
  return FPosition;
}

void TMemoryStream::SetSize(std::int64_t NewSize) {
  FData.resize(static_cast<std::size_t>(std::max<std::int64_t>(NewSize, 0)));
  FPosition = std::min(FPosition, static_cast<std::int64_t>(FData.size()));
}

void TMemoryStream::Clear() {
  FData.clear();
  FData.shrink_to_fit();
  FPosition = 0;
}

// ------------------------------------------------------------ TFileStream

TFileStream::TFileStream(const std::string& FileName, TFileMode Mode) : FFileName(FileName) {
  int Flags = O_CLOEXEC;
  switch (Mode) {
    case TFileMode::fmCreate: Flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    case TFileMode::fmOpenRead: Flags |= O_RDONLY; break;
    case TFileMode::fmOpenWrite: Flags |= O_WRONLY; break;
    case TFileMode::fmOpenReadWrite: Flags |= O_RDWR; break;
  }
  FHandle = ::open(FileName.c_str(), Flags, 0666);
  if (FHandle < 0) {
    if (Mode == TFileMode::fmCreate) throw EFCreateError("Cannot create file " + FileName);
    throw EFOpenError("Cannot open file " + FileName);
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

std::int64_t TFileStream::Read(void* Buffer, std::int64_t Count) {
  std::int64_t Done = 0;
  auto* P = static_cast<char*>(Buffer);
  while (Done < Count) {
    const ssize_t N = ::read(FHandle, P + Done, static_cast<std::size_t>(Count - Done));
    // A signal arrived before any byte was moved; the same request is made again.
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += N;
  }
  return Done;
}

std::int64_t TFileStream::Write(const void* Buffer, std::int64_t Count) {
  std::int64_t Done = 0;
  const auto* P = static_cast<const char*>(Buffer);
  while (Done < Count) {
    const ssize_t N = ::write(FHandle, P + Done, static_cast<std::size_t>(Count - Done));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) break;
    Done += N;
  }
  return Done;
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  int Whence = SEEK_SET;
  if (Origin == TSeekOrigin::soCurrent) Whence = SEEK_CUR;
  if (Origin == TSeekOrigin::soEnd) Whence = SEEK_END;
  const off_t R = ::lseek(FHandle, static_cast<off_t>(Offset), Whence);
  return static_cast<std::int64_t>(R);
}

std::int64_t TFileStream::Size() {
  struct stat St {};
  // fstat leaves the file offset alone, unlike the seeking default.
  if (::fstat(FHandle, &St) != 0 || !S_ISREG(St.st_mode)) return -1;
  return static_cast<std::int64_t>(St.st_size);
}

void TFileStream::SetSize(std::int64_t NewSize) {
  // ftruncate does not move the file offset, so after a cut it may lie past the new end, where the
  // memory stream would pull it back.
  if (::ftruncate(FHandle, static_cast<off_t>(NewSize)) != 0)
    throw EStreamError("Stream write error");
}

}  // namespace quorvadel
