/*
 * Wraps one POSIX file descriptor for exact-length binary reads and writes, turning failed system
 * calls into EInOutError. Reset or Rewrite must succeed before BlockRead, BlockWrite, FilePos or
 * FileSize, which otherwise raise error 103. The transfers move the descriptor's own offset, which
 * FilePos reads back.
 */
#include "platform/ByteFile.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Exceptions.hpp"

namespace quorvadel {

namespace {

// The run-time library's error numbers and texts.
constexpr int kFileNotOpen = 103;
constexpr int kReadBeyondEnd = 100;

[[noreturn]] void RaiseErrno(int Err) {
  switch (Err) {
    case ENOENT: throw EInOutError("File not found", 2);
    case ENOTDIR: throw EInOutError("Path not found", 3);
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS: throw EInOutError("Access denied", 5);
    case ENOSPC: throw EInOutError("Disk full", 101);
    default: throw EInOutError(std::string("I/O error: ") + std::strerror(Err), Err);
  }
}

}  // namespace

TByteFile::~TByteFile() {
  if (FHandle >= 0) ::close(FHandle);
}

// The old file is closed before the new one is opened, so a failed open leaves the object closed.
void TByteFile::Reset(const std::string& FileName) {
  if (FHandle >= 0) Close();
  const int H = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (H < 0) RaiseErrno(errno);
  struct stat St {};
  // Opening a directory read-only succeeds, so it must be refused here; EISDIR is passed
  // explicitly because the successful fstat sets no errno.
  if (::fstat(H, &St) == 0 && S_ISDIR(St.st_mode)) {
    ::close(H);
    RaiseErrno(EISDIR);
  }
  FHandle = H;
}

void TByteFile::Rewrite(const std::string& FileName) {
  if (FHandle >= 0) Close();
  const int H = ::open(FileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (H < 0) RaiseErrno(errno);
  FHandle = H;
}

void TByteFile::Close() {
  if (FHandle < 0) throw EInOutError("File not open", kFileNotOpen);
  const int H = FHandle;
  // Cleared before the close, so that even when it fails the destructor won't close a descriptor
  // number that may since be reused.
  FHandle = -1;
  if (::close(H) != 0) RaiseErrno(errno);
}

void TByteFile::BlockRead(void* Buffer, std::int64_t Count) {
  if (FHandle < 0) throw EInOutError("File not open", kFileNotOpen);
  auto* P = static_cast<char*>(Buffer);
  // One read may return less than asked: with Count 10 and 6 bytes delivered, the next pass asks
  // for 4. A Count of 0 or less reads nothing.
  while (Count > 0) {
    const ssize_t N = ::read(FHandle, P, static_cast<std::size_t>(Count));
    if (N < 0) {
      if (errno == EINTR) continue;
      RaiseErrno(errno);
    }
    if (N == 0) throw EInOutError("Read beyond end of file", kReadBeyondEnd);
    P += N;
    Count -= N;
  }
}

void TByteFile::BlockWrite(const void* Buffer, std::int64_t Count) {
  if (FHandle < 0) throw EInOutError("File not open", kFileNotOpen);
  const auto* P = static_cast<const char*>(Buffer);
  while (Count > 0) {
    const ssize_t N = ::write(FHandle, P, static_cast<std::size_t>(Count));
    if (N < 0) {
      if (errno == EINTR) continue;
      RaiseErrno(errno);
    }
    // A write that makes no progress is reported as a full disk, as looping on could never end.
    if (N == 0) RaiseErrno(ENOSPC);
    P += N;
    Count -= N;
  }
}

std::int64_t TByteFile::FilePos() const {
  if (FHandle < 0) throw EInOutError("File not open", kFileNotOpen);
  return static_cast<std::int64_t>(::lseek(FHandle, 0, SEEK_CUR));
}

std::int64_t TByteFile::FileSize() const {
  if (FHandle < 0) throw EInOutError("File not open", kFileNotOpen);
  struct stat St {};
  // Pipes and devices have no meaningful st_size, hence -1.
  if (::fstat(FHandle, &St) != 0 || !S_ISREG(St.st_mode)) return -1;
  return static_cast<std::int64_t>(St.st_size);
}

}  // namespace quorvadel
