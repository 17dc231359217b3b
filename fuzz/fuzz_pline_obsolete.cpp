// Feeds arbitrary bytes, as a file, to TPline::ReadObsoletePline.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const int Fd = MemFile();
  if (::ftruncate(Fd, 0) != 0) std::abort();
  if (Size != 0 && ::pwrite(Fd, Data, Size, 0) != static_cast<ssize_t>(Size)) std::abort();
  const std::string Path = "/proc/self/fd/" + std::to_string(Fd);

  TPline P(3);
  P.AddVertex({1.0, 2.0, 3.0});
  TByteFile F;
  F.Reset(Path);
  try {
    P.ReadObsoletePline(F);
    // A record that loads is 26 + 16 n bytes long and leaves the file after it.
    if (P.Dimension() != 2 || F.FilePos() < 26 + 16 * static_cast<std::int64_t>(P.Count()))
      std::abort();
  } catch (const Exception&) {
    // Refused input is the expected outcome for most bytes.
  }
  if (P.Count() < 0 || P.Count() > P.Capacity()) std::abort();
  return 0;
}
