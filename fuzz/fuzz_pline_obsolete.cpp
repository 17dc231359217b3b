// Feeds arbitrary bytes, as a file, to TPline::ReadObsoletePline, and the same
// bytes through a pipe (no size, written in small parts by a second thread):
// both must leave the same polyline and raise the same error.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/Exceptions.hpp"
#include "polyline/_Plines.hpp"

using namespace quorvadel;

namespace {

// One in-memory file for the whole run, rewritten for each input.
int MemFile() {
  static const int Fd = ::memfd_create("fuzz_pline_obsolete", MFD_CLOEXEC);
  if (Fd < 0) std::abort();
  return Fd;
}

// The message (empty when it loaded) and what the polyline holds after.
std::string Outcome(TByteFile& F, bool Sized) {
  std::string Out;
  TPline P(3);
  P.AddVertex({1.0, 2.0, 3.0});
  try {
    P.ReadObsoletePline(F);
    // A record that loads is 26 + 16 n bytes long and leaves the file after it.
    if (P.Dimension() != 2 || (Sized && F.FilePos() < 26 + 16 * static_cast<std::int64_t>(P.Count())))
      std::abort();
  } catch (const Exception& E) {
    // Refused input is the expected outcome for most bytes.
    Out = E.what();
  }
  if (P.Count() < 0 || P.Count() > P.Capacity()) std::abort();
  Out += "|" + std::to_string(P.Dimension()) + "," + std::to_string(P.Count()) + "|";
  if (P.Count() > 0)
    Out.append(reinterpret_cast<const char*>(P.GetReference(0)),
               static_cast<std::size_t>(P.Count()) * static_cast<std::size_t>(P.Dimension()) * 8);
  return Out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const int Fd = MemFile();
  if (::ftruncate(Fd, 0) != 0) std::abort();
  if (Size != 0 && ::pwrite(Fd, Data, Size, 0) != static_cast<ssize_t>(Size)) std::abort();
  TByteFile File;
  File.Reset("/proc/self/fd/" + std::to_string(Fd));
  const std::string FromFile = Outcome(File, true);

  // The reader opens the pipe while the write end is still held, so the open
  // does not wait; the writer sends parts of 1 to 64 bytes, as the input says.
  int Pipe[2];
  if (::pipe2(Pipe, O_CLOEXEC) != 0) std::abort();
  TByteFile FromPipeFile;
  FromPipeFile.Reset("/proc/self/fd/" + std::to_string(Pipe[0]));
  std::thread Writer([Pipe, Data, Size] {
    std::size_t Pos = 0;
    for (std::size_t K = 0; Pos < Size; ++K) {
      const std::size_t Part = std::min<std::size_t>(Size - Pos, 1 + Data[K % Size] % 64);
      const ssize_t N = ::write(Pipe[1], Data + Pos, Part);
      if (N <= 0) break;
      Pos += static_cast<std::size_t>(N);
    }
    ::close(Pipe[1]);
  });
  const std::string FromPipe = Outcome(FromPipeFile, false);
  // Drain what the reader left, so that the writer can finish.
  char Rest[4096];
  while (::read(Pipe[0], Rest, sizeof Rest) > 0) {
  }
  Writer.join();
  ::close(Pipe[0]);
  if (FromPipe != FromFile) std::abort();
  return 0;
}
