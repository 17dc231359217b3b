// Feeds arbitrary bytes to TPline::LoadFromStream, record after record.
// Whatever loads must save and load back to the same polyline. The same bytes
// from a source that cannot tell its size and hands them over a few at a
// time must give the same polylines and the same error.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>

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

// Like a pipe: no size, and each Read hands over between 1 and 64 bytes,
// as many as the next input byte says.
class TTrickleStream : public TStream {
public:
  TTrickleStream(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(static_cast<std::int64_t>(Size)) {}
  std::int64_t Read(void* Buffer, std::int64_t Count) override {
    const std::int64_t Part = FSize == 0 ? 1 : 1 + FData[FCalls++ % static_cast<std::uint64_t>(FSize)] % 64;
    const std::int64_t N = std::min({Count, Part, FSize - FPos});
    if (N <= 0) return 0;
    std::memcpy(Buffer, FData + FPos, static_cast<std::size_t>(N));
    FPos += N;
    return N;
  }
  std::int64_t Write(const void*, std::int64_t) override { return 0; }
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override {
    if (Origin == TSeekOrigin::soCurrent) Offset += FPos;
    if (Origin == TSeekOrigin::soEnd) Offset += FSize;
    FPos = std::clamp<std::int64_t>(Offset, 0, FSize);
    return FPos;
  }
  std::int64_t Size() override { return -1; }

private:
  const std::uint8_t* FData;
  std::int64_t FSize;
  std::int64_t FPos = 0;
  std::uint64_t FCalls = 0;
};

// Loads records until the data or a record fails; returns each loaded
// polyline as saved, with where it ended, then the error and the final state.
std::string Transcript(TStream& Stream, std::int64_t End, bool CheckRoundTrip) {
  std::string Out;
  TPline P(2);
  try {
    while (Stream.Position() < End) {
      const std::int64_t Before = Stream.Position();
      P.LoadFromStream(Stream);
      if (Stream.Position() <= Before) std::abort();  // a load must consume its record

      TMemoryStream Copy;
      P.SaveToStream(Copy);
      Out.append(reinterpret_cast<const char*>(Copy.Memory()), Copy.Bytes().size());
      Out += "@" + std::to_string(Stream.Position()) + ";";
      if (CheckRoundTrip) {
        Copy.SetPosition(0);
        TPline Back(1);
        Back.LoadFromStream(Copy);
        if (!SamePline(P, Back) || Copy.Position() != Copy.Size()) std::abort();
      }
    }
  } catch (const Exception& E) {
    // Refused input is the expected outcome for most bytes.
    Out += std::string("!") + typeid(E).name() + ": " + E.what();
  }
  // Whatever happened, the polyline is still consistent.
  if (P.Count() < 0 || P.Count() > P.Capacity()) std::abort();
  Out += "|" + std::to_string(P.Dimension()) + "," + std::to_string(P.Count()) + "," +
         std::to_string(P.Tag) + "," + P.Comment;
  return Out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TMemoryStream Stream;
  Stream.WriteBuffer(Data, static_cast<std::int64_t>(Size));
  Stream.SetPosition(0);
  const std::string FromMemory = Transcript(Stream, Stream.Size(), true);

  TTrickleStream Trickle(Data, Size);
  if (Transcript(Trickle, static_cast<std::int64_t>(Size), false) != FromMemory) std::abort();
  return 0;
}
