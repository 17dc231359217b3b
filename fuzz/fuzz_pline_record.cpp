// Feeds arbitrary bytes to TPline::LoadFromStream, record after record.
// Whatever loads must save and load back to the same polyline.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/Exceptions.hpp"
#include "polyline/_Plines.hpp"

using namespace quorvadel;

namespace {

bool SamePline(TPline& A, TPline& B) {
  if (A.Dimension() != B.Dimension() || A.Count() != B.Count() || A.Tag != B.Tag ||
      A.Comment != B.Comment)
    return false;
  const std::size_t Bytes = static_cast<std::size_t>(A.Count()) * A.Dimension() * 8;
  return Bytes == 0 || std::memcmp(A.GetReference(0), B.GetReference(0), Bytes) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TMemoryStream Stream;
  Stream.WriteBuffer(Data, static_cast<std::int64_t>(Size));
  Stream.SetPosition(0);
  TPline P(2);
  try {
    while (Stream.Position() < Stream.Size()) {
      const std::int64_t Before = Stream.Position();
      P.LoadFromStream(Stream);
      if (Stream.Position() <= Before) std::abort();  // a load must consume its record

      TMemoryStream Copy;
      P.SaveToStream(Copy);
      Copy.SetPosition(0);
      TPline Back(1);
      Back.LoadFromStream(Copy);
      if (!SamePline(P, Back) || Copy.Position() != Copy.Size()) std::abort();
    }
  } catch (const Exception&) {
    // Refused input is the expected outcome for most bytes.
  }
  // Whatever happened, the polyline is still consistent.
  if (P.Count() < 0 || P.Count() > P.Capacity()) std::abort();
  return 0;
}
