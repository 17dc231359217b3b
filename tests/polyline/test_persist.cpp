// The two record formats of TPline: exact bytes, acceptance rules, state
// after failures, stream positions, and untrusted sizes.
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer through __SANITIZE_ADDRESS__, clang through __has_feature. The
// feature query sits in its own nested #if because a preprocessor without __has_feature could not
// parse the call on the same line as the defined() check.
#define QUORVADEL_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUORVADEL_TEST_ASAN 1
#endif
#endif
#ifdef QUORVADEL_TEST_ASAN
// From the sanitizer runtime (its header is not installed everywhere).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "TestUtil.hpp"
#include "platform/Exceptions.hpp"
#include "polyline/_Plines.hpp"

using namespace quorvadel;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Texts of the current record carry a form byte and then a length: 06 means a one-byte length,
// here 0x0B for the 11 characters that follow. The whole constant is 13 bytes and kEnd is 11,
// figures the size checks below depend on.
const Bytes kBegin = {0x06, 0x0B, 'p', 'l', 'i', 'n', 'e', ' ', 'b', 'e', 'g', 'i', 'n'};
const Bytes kEnd = {0x06, 0x09, 'p', 'l', 'i', 'n', 'e', ' ', 'e', 'n', 'd'};

Bytes Cat(std::initializer_list<Bytes> Parts) {
  Bytes R;
  for (const Bytes& P : Parts) R.insert(R.end(), P.begin(), P.end());
  return R;
}

// Copies the value as it lies in memory, so the expected records hold doubles in the byte order of
// the machine running the tests.
Bytes DoubleBytes(double D) {
  Bytes B(8);
  std::memcpy(B.data(), &D, 8);
  return B;
}

Bytes Saved(TPline& P) {
  TMemoryStream S;
  P.SaveToStream(S);
  return S.Bytes();
}

// Writing leaves the position at the end of the data, so it has to go back to 0 before anything
// can be read.
void Load(TMemoryStream& S, const Bytes& B) {
  S.WriteBuffer(B.data(), static_cast<std::int64_t>(B.size()));
  S.SetPosition(0);
}

// Flattens vertex by vertex, which loses the shape: {1, 2} may be one vertex of dimension 2 or two
// of dimension 1. Tests that care about the shape compare Dimension() or Count() as well.
std::vector<double> Coords(const TPline& P) {
  std::vector<double> V;
  for (std::int32_t I = 0; I < P.Count(); ++I)
    for (std::int32_t A = 0; A < P.Dimension(); ++A) V.push_back(P.GetVertex(I)[A]);
  return V;
}

// The process id keeps test processes running at the same time from sharing files. Name is
// appended to a prefix, so a Name with a slash, such as "none/x.pln", points into a directory that
// no test creates; the open-error tests rely on that.
std::string TempPath(const std::string& Name) {
  return testing::TempDir() + "quorvadel_" + std::to_string(::getpid()) + "_" + Name;
}

void WriteFile(const std::string& Path, const Bytes& B) {
  FILE* F = std::fopen(Path.c_str(), "wb");
  ASSERT_NE(F, nullptr);
  std::fwrite(B.data(), 1, B.size(), F);
  std::fclose(F);
}

// A file that cannot be opened gives an empty vector rather than a test failure, so callers notice
// it through their size or content check.
Bytes ReadFile(const std::string& Path) {
  Bytes B;
  FILE* F = std::fopen(Path.c_str(), "rb");
  if (F == nullptr) return B;
  int C;
  while ((C = std::fgetc(F)) != EOF) B.push_back(static_cast<std::uint8_t>(C));
  std::fclose(F);
  return B;
}

// Creates a named pipe, lets Read open it by name while a thread writes B
// into it and closes it, then removes the pipe.
template <class TReadFn>
void ThroughNamedPipe(const Bytes& B, TReadFn Read) {
  ASSERT_LT(B.size(), 65536u);  // fits the pipe: the writer never waits for the reader
  const std::string Path = TempPath("pipe.pln");
  ASSERT_EQ(::mkfifo(Path.c_str(), 0600), 0);
  std::thread Writer([&Path, &B] {
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CLOEXEC);  // waits for the reader
    if (Fd < 0) return;
    const ssize_t Sent = ::write(Fd, B.data(), B.size());
    static_cast<void>(Sent);
    ::close(Fd);
  });
  Read(Path);
  Writer.join();
  std::remove(Path.c_str());
}

// Builds 0x70, the start text, the float size, a 16-bit pair count with the low byte first, the
// pairs and the end text. FloatSize only fills its header byte; the values are written as 8-byte
// doubles whatever it says. Pairs holds x and y alternately, so its size must be even, and at most
// 65535 pairs fit the count.
Bytes ObsoleteRecord(std::uint8_t FloatSize, const std::vector<double>& Pairs, const Bytes& Start,
                     const Bytes& End) {
  const std::size_t N = Pairs.size() / 2;
  Bytes B = {0x70};
  B.insert(B.end(), Start.begin(), Start.end());
  B.push_back(FloatSize);
  B.push_back(static_cast<std::uint8_t>(N));
  B.push_back(static_cast<std::uint8_t>(N >> 8));
  for (double D : Pairs) {
    const Bytes DB = DoubleBytes(D);
    B.insert(B.end(), DB.begin(), DB.end());
  }
  B.insert(B.end(), End.begin(), End.end());
  return B;
}

// Obsolete texts have no form byte: the length byte comes first, directly followed by the
// characters. The end text therefore takes 10 bytes here against 11 in the current record.
const Bytes kShortStart = {0x0B, 'p', 'l', 'i', 'n', 'e', ' ', 's', 't', 'a', 'r', 't'};
const Bytes kShortEnd = {0x09, 'p', 'l', 'i', 'n', 'e', ' ', 'e', 'n', 'd'};

}  // namespace

// ======================================================== current record

TEST(CurrentRecord, ExampleIsExactly67Bytes) {
  TPline P(2);
  P.AddVertex({1.0, 2.0});
  P.AddVertex({3.0, 4.0});
  // The eight bytes after the begin text are four pairs of form and value: tag 0, empty comment,
  // dimension 2, count 2. The total is 3 + 13 + 8 + 32 + 11 = 67.
  const Bytes Expected = Cat({{0x06, 0x01, 0x50}, kBegin, {0x02, 0x00, 0x06, 0x00, 0x02, 0x02, 0x02, 0x02},
                              DoubleBytes(1.0), DoubleBytes(2.0), DoubleBytes(3.0), DoubleBytes(4.0),
                              kEnd});
  ASSERT_EQ(Expected.size(), 67u);
  EXPECT_EQ(Saved(P), Expected);
}

TEST(CurrentRecord, EmptyPolylineIs35Bytes) {
  TPline P(2);
  EXPECT_EQ(Saved(P), Cat({{0x06, 0x01, 0x50}, kBegin, {0x02, 0x00, 0x06, 0x00, 0x02, 0x02, 0x02, 0x00}, kEnd}));
}

TEST(CurrentRecord, TagAndLongCommentRoundTrip) {
  TPline P(3);
  // 40000 is above 32767, the largest signed 16-bit value, so the tag needs the four-byte form 04.
  // Likewise 300 characters exceed a one-byte length and push the comment into form 0C.
  P.Tag = 40000;
  P.Comment = std::string(300, 'c');
  P.AddVertex({1, 2, 3});
  const Bytes B = Saved(P);
  // Tag 40000 as 04 40 9C 00 00 right after "pline begin"; the comment in the long form.
  const std::size_t At = 3 + kBegin.size();
  // Offset 16 is where the tag starts. Five bytes belong to the tag and five to the head of the
  // comment: 0C, then 300 = 0x012C with the low byte first.
  EXPECT_EQ(Bytes(B.begin() + At, B.begin() + At + 10),
            (Bytes{0x04, 0x40, 0x9C, 0x00, 0x00, 0x0C, 0x2C, 0x01, 0x00, 0x00}));
  TMemoryStream S;
  Load(S, B);
  TPline Q(1);
  Q.LoadFromStream(S);
  EXPECT_EQ(Q.Tag, 40000);
  EXPECT_EQ(Q.Comment, P.Comment);
  EXPECT_EQ(Q.Dimension(), 3);
  EXPECT_EQ(Coords(Q), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(S.Position(), S.Size());
}

TEST(CurrentRecord, RecordsFollowOneAnotherAndLoadInOrder) {
  TPline A(2), B(1);
  // -129 is one below the range of a signed byte, so the one-byte form 02 cannot hold this tag.
  A.Tag = -129;
  A.Comment = "first";
  A.AddVertex({5, 6});
  B.Tag = 7;
  B.Comment = "second";
  B.AddVertex({9});
  B.AddVertex({10});
  TMemoryStream S;
  A.SaveToStream(S);
  const std::int64_t FirstEnd = S.Position();
  B.SaveToStream(S);
  // Four foreign bytes after the second record show that a load stops at its own end text and does
  // not read on to the end of the stream.
  S.WriteBuffer("tail", 4);
  S.SetPosition(0);

  // Dimension 4 matches neither record, so both loads have to replace the shape of the polyline,
  // going from 4 to 2 and then to 1.
  TPline Q(4);
  Q.LoadFromStream(S);
  EXPECT_EQ(S.Position(), FirstEnd);  // right after the first "pline end"
  EXPECT_EQ(Q.Tag, -129);
  EXPECT_EQ(Q.Comment, "first");
  EXPECT_EQ(Coords(Q), (std::vector<double>{5, 6}));
  Q.LoadFromStream(S);
  EXPECT_EQ(Q.Tag, 7);
  EXPECT_EQ(Q.Comment, "second");
  EXPECT_EQ(Q.Dimension(), 1);
  EXPECT_EQ(Coords(Q), (std::vector<double>{9, 10}));
  EXPECT_EQ(S.Size() - S.Position(), 4);
}

TEST(CurrentRecord, ReaderAcceptsWiderIntegerAndTextForms) {
  // Tag as 04, comment as 0C, dimension as 03, count as 04.
  const Bytes B = Cat({{0x06, 0x01, 0x50}, kBegin, {0x04, 0x01, 0x00, 0x00, 0x00},
                       {0x0C, 0x02, 0x00, 0x00, 0x00, 'h', 'i'}, {0x03, 0x01, 0x00},
                       {0x04, 0x01, 0x00, 0x00, 0x00}, DoubleBytes(2.5), kEnd});
  TMemoryStream S;
  Load(S, B);
  TPline P(2);
  P.LoadFromStream(S);
  EXPECT_EQ(P.Tag, 1);
  EXPECT_EQ(P.Comment, "hi");
  EXPECT_EQ(P.Dimension(), 1);
  EXPECT_EQ(Coords(P), (std::vector<double>{2.5}));
}

// A polyline with a known state, to see what a failed load leaves.
class FailedLoad : public testing::Test {
protected:
  void SetUp() override {
    P.Tag = 99;
    P.Comment = "before";
    P.AddVertex({1, 1});
  }
  // Compares the whole message, and fails too when the load succeeds. P keeps whatever the load
  // left in it, so the calling test can check the state afterwards.
  void LoadExpecting(const Bytes& B, const std::string& Message) {
    TMemoryStream S;
    Load(S, B);
    try {
      P.LoadFromStream(S);
      ADD_FAILURE() << "no exception, expected " << Message;
    } catch (const Exception& E) {
      EXPECT_EQ(std::string(E.what()), Message);
    }
  }
  TPline P{2};
};

// The first text is read correctly but says Q instead of P. That is checked before any field is
// stored, so the old tag and vertex survive.
TEST_F(FailedLoad, WrongFirstCharacterLeavesPolylineUnchanged) {
  LoadExpecting(Cat({{0x06, 0x01, 'Q'}, kBegin}),
                "TPline.GetFromReader: bad or obsolete pline format /use TPline.ReadObsoletePline()/");
  EXPECT_EQ(P.Tag, 99);
  EXPECT_EQ(P.Count(), 1);
}

// The obsolete record starts with the bare byte 0x70 where a form byte is expected. Reading the
// text itself fails, so the error is the general one and not the hint about ReadObsoletePline.
TEST_F(FailedLoad, ObsoleteRecordIsAnInvalidPropertyValue) {
  LoadExpecting(ObsoleteRecord(8, {}, kShortStart, kShortEnd), "Invalid property value");
  EXPECT_EQ(P.Count(), 1);
}

TEST_F(FailedLoad, WrongBeginTextLeavesPolylineUnchanged) {
  LoadExpecting({0x06, 0x01, 0x50, 0x06, 0x0B, 'P', 'l', 'i', 'n', 'e', ' ', 'b', 'e', 'g', 'i', 'n'},
                "TPline.GetFromReader: bad pline format");
  EXPECT_EQ(P.Comment, "before");
  EXPECT_EQ(P.Count(), 1);
}

// The end text is checked last, when tag, comment and vertices have already replaced the old ones.
// The load raises, yet P holds the new data and not its former state.
TEST_F(FailedLoad, WrongEndTextKeepsTheLoadedVertices) {
  LoadExpecting(Cat({{0x06, 0x01, 0x50}, kBegin, {0x02, 0x05, 0x06, 0x01, 'n', 0x02, 0x02, 0x02, 0x01},
                     DoubleBytes(3), DoubleBytes(4), {0x06, 0x03, 'e', 'n', 'd'}}),
                "TPline.GetFromReader: bad pline format");
  EXPECT_EQ(P.Tag, 5);
  EXPECT_EQ(P.Comment, "n");
  EXPECT_EQ(Coords(P), (std::vector<double>{3, 4}));
}

// Shows the order of the steps: the tag is stored and the old vertices are dropped before the
// dimension is rejected, so Dimension() still gives the 2 from the fixture.
TEST_F(FailedLoad, DimensionZeroFailsAfterClearing) {
  LoadExpecting(Cat({{0x06, 0x01, 0x50}, kBegin, {0x02, 0x01, 0x06, 0x00, 0x02, 0x00, 0x02, 0x00}, kEnd}),
                "TPline.SetDimension: Invalid NewDimension=0");
  EXPECT_EQ(P.Tag, 1);
  EXPECT_EQ(P.Count(), 0);
  EXPECT_EQ(P.Dimension(), 2);
}

TEST_F(FailedLoad, CountOutOfRangeRaisesSetCountMessage) {
  // The count byte 0xFF in form 02 is a signed byte and reads as -1.
  LoadExpecting(Cat({{0x06, 0x01, 0x50}, kBegin, {0x02, 0x00, 0x06, 0x00, 0x02, 0x02, 0x02, 0xFF}}),
                "TPline.SetCount: Index out of bounds");
}

TEST_F(FailedLoad, DeclaredVerticesBeyondTheStreamFailWithoutAllocating) {
  // 100 million declared vertices of dimension 1000 in a record of 40-odd bytes:
  // allocating first would ask for hundreds of gigabytes.
  LoadExpecting(Cat({{0x06, 0x01, 0x50}, kBegin,
                     {0x02, 0x00, 0x06, 0x00, 0x03, 0xE8, 0x03, 0x04, 0x00, 0xE1, 0xF5, 0x05}, kEnd}),
                "Stream read error");
  EXPECT_EQ(P.Count(), 0);
  EXPECT_EQ(P.Capacity(), 0);
}

// With a count of 0 there are no coordinates to store, so even the largest 32-bit dimension is
// accepted and must not lead to an allocation based on the dimension alone.
TEST_F(FailedLoad, HugeDimensionWithoutVerticesLoads) {
  TMemoryStream S;
  Load(S, Cat({{0x06, 0x01, 0x50}, kBegin, {0x02, 0x00, 0x06, 0x00, 0x04, 0xFF, 0xFF, 0xFF, 0x7F, 0x02, 0x00}, kEnd}));
  P.LoadFromStream(S);
  EXPECT_EQ(P.Dimension(), INT32_MAX);
  EXPECT_EQ(P.Count(), 0);
}

TEST_F(FailedLoad, TruncatedVerticesFailWithStreamReadError) {
  // Two vertices of dimension 2 need 32 bytes, but only 24 follow, so the data ends halfway
  // through the second vertex.
  const Bytes Whole = Cat({{0x06, 0x01, 0x50}, kBegin, {0x02, 0x00, 0x06, 0x00, 0x02, 0x02, 0x02, 0x02},
                           DoubleBytes(1), DoubleBytes(2), DoubleBytes(3)});
  LoadExpecting(Whole, "Stream read error");
  // Same dimension as before: the failed load still leaves a cleared polyline.
  EXPECT_EQ(P.Count(), 0);
  EXPECT_EQ(P.Capacity(), 0);
  EXPECT_EQ(P.Tag, 0);
}

// The capacity must follow the record just loaded. Going from 1000 vertices to 1 with the
// dimension unchanged is the case where a larger old buffer could easily be kept.
TEST(CurrentRecord, LoadingAgainIntoTheSameShapeGivesExactCapacity) {
  TPline Big(2), Small(2), Target(2);
  for (int I = 0; I < 1000; ++I) Big.AddVertex({double(I), 1.0});
  Small.AddVertex({7.0, 8.0});
  TMemoryStream S;
  Big.SaveToStream(S);
  Small.SaveToStream(S);
  S.SetPosition(0);
  Target.LoadFromStream(S);
  EXPECT_EQ(Target.Capacity(), 1000);
  Target.LoadFromStream(S);
  EXPECT_EQ(Target.Count(), 1);
  EXPECT_EQ(Target.Capacity(), 1);
  EXPECT_EQ(Coords(Target), (std::vector<double>{7, 8}));
}

// A stream that cannot tell its size, like a pipe.
class TUnsizedStream : public TMemoryStream {
public:
  // The loader has to take a negative size as unknown, not as a stream without data.
  std::int64_t Size() override { return -1; }
};

TEST(CurrentRecord, UnsizedStreamLoadsAndStopsAtTheEndOfData) {
  TPline Source(2);
  // 100000 vertices of 16 bytes are 1.6 MB, more than one growth step of 1 MiB, so the buffer has
  // to grow while loading and keep what it already holds.
  for (int I = 0; I < 100000; ++I) Source.AddVertex({double(I), double(-I)});
  TUnsizedStream S;
  Source.SaveToStream(S);
  S.SetPosition(0);
  TPline P(1);
  P.LoadFromStream(S);
  EXPECT_EQ(P.Count(), 100000);
  EXPECT_EQ(Coords(P), Coords(Source));

  TUnsizedStream Short;
  // The count 00 00 00 01 is 0x01000000 = 16,777,216 vertices, or 256 MiB, but a single double
  // follows. The check below allows a capacity of 65536 vertices, which is 1 MiB at 16 bytes each.
  const Bytes Cut = Cat({{0x06, 0x01, 0x50}, kBegin,
                         {0x02, 0x00, 0x06, 0x00, 0x02, 0x02, 0x04, 0x00, 0x00, 0x00, 0x01},
                         DoubleBytes(1)});
  Short.WriteBuffer(Cut.data(), static_cast<std::int64_t>(Cut.size()));
  Short.SetPosition(0);
  EXPECT_THROW_MSG(P.LoadFromStream(Short), EReadError, "Stream read error");
  EXPECT_LE(P.Capacity(), (1 << 20) / 16);  // grew by one step, not by the declared count
}

// ------------------------------------- sources that trickle or cannot be sized

namespace {

// Heap bytes handed out and not yet freed (malloc, realloc and new alike).
std::int64_t HeapInUse() {
#ifdef QUORVADEL_TEST_ASAN
  return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  const struct mallinfo2 M = ::mallinfo2();
  return static_cast<std::int64_t>(M.uordblks + M.hblkhd);
#endif
}

// A source in memory that hands over at most MaxRead bytes per Read call and,
// unless Sized, cannot tell its size (like a pipe or a socket). OnRead runs
// before every Read with the bytes handed over so far.
class TTrickleStream : public TStream {
public:
  TTrickleStream(const Bytes& Data, std::int64_t MaxRead, bool Sized)
      : FData(Data), FMaxRead(MaxRead), FSized(Sized) {}
  std::int64_t Read(void* Buffer, std::int64_t Count) override {
    if (OnRead) OnRead(FDelivered);
    // The smallest of the request, the limit per call and the bytes left. At the end of the data
    // the last term is 0, which is returned as end of stream.
    const std::int64_t N = std::min({Count, FMaxRead, static_cast<std::int64_t>(FData.size()) - FPos});
    if (N <= 0) return 0;
    std::memcpy(Buffer, FData.data() + FPos, static_cast<std::size_t>(N));
    FPos += N;
    FDelivered += N;
    return N;
  }
  std::int64_t Write(const void*, std::int64_t) override { return 0; }
  // An origin other than current or end counts from the start. The result is clamped to the data,
  // so FPos never leaves 0..size and the subtraction in Read cannot go negative.
  std::int64_t Seek(std::int64_t Offset, TSeekOrigin Origin) override {
    if (Origin == TSeekOrigin::soCurrent) Offset += FPos;
    if (Origin == TSeekOrigin::soEnd) Offset += static_cast<std::int64_t>(FData.size());
    FPos = std::clamp<std::int64_t>(Offset, 0, static_cast<std::int64_t>(FData.size()));
    return FPos;
  }
  std::int64_t Size() override { return FSized ? static_cast<std::int64_t>(FData.size()) : -1; }

  std::function<void(std::int64_t Delivered)> OnRead;

private:
  // A copy, since callers pass temporaries such as the result of Cat. FDelivered differs from FPos
  // in that seeking back does not lower it.
  Bytes FData;
  std::int64_t FMaxRead;
  bool FSized;
  std::int64_t FPos = 0;
  std::int64_t FDelivered = 0;
};

// What a load leaves behind: the polyline, the error and where the stream is.
struct TLoadOutcome {
  std::int32_t Dimension = 0;
  std::int32_t Count = 0;
  std::int32_t Capacity = 0;
  std::vector<double> Coords;
  std::int32_t Tag = 0;
  std::string Comment;
  std::string Error;  // exception type and message, empty when it loaded
  std::int64_t Position = -1;  // after a load that succeeded
  // The defaulted comparison covers every member, so a field added here is compared without
  // further work. The output operator below must be extended by hand for the field to appear in
  // failure messages.
  friend bool operator==(const TLoadOutcome&, const TLoadOutcome&) = default;
};

std::ostream& operator<<(std::ostream& Os, const TLoadOutcome& O) {
  return Os << "{dim " << O.Dimension << ", count " << O.Count << ", capacity " << O.Capacity
            << ", coords " << O.Coords.size() << ", tag " << O.Tag << ", comment of "
            << O.Comment.size() << ", error \"" << O.Error << "\", position " << O.Position << "}";
}

// Starts each load from the same known polyline, so a failed load can be compared by what it kept,
// cleared or replaced. The type name goes into Error because two exception classes may carry the
// same text. Position stays -1, as only the caller knows the stream.
template <class TLoadFn>
TLoadOutcome OutcomeOf(TLoadFn Load) {
  TPline P(2);
  P.Tag = 99;
  P.Comment = "before";
  P.AddVertex({1, 1});
  TLoadOutcome O;
  try {
    Load(P);
  } catch (const std::exception& E) {
    O.Error = std::string(typeid(E).name()) + ": " + E.what();
  }
  O.Dimension = P.Dimension();
  O.Count = P.Count();
  O.Capacity = P.Capacity();
  O.Coords = Coords(P);
  O.Tag = P.Tag;
  O.Comment = P.Comment;
  return O;
}

TLoadOutcome StreamOutcome(TStream& S) {
  TLoadOutcome O = OutcomeOf([&S](TPline& P) { P.LoadFromStream(S); });
  // Where a failed load leaves the stream depends on how far it could see
  // ahead; only a record that loaded has a defined end.
  if (O.Error.empty()) O.Position = S.Position();
  return O;
}

// Gives the reference outcome that the trickling, unsized and pipe sources are measured against.
TLoadOutcome MemoryOutcome(const Bytes& B) {
  TMemoryStream S;
  Load(S, B);
  return StreamOutcome(S);
}

// Saves an empty polyline and swaps its tail for a count of choice, so a record can declare
// vertices it does not contain. The 2 is the size of the count 0, written as 02 00. The new count
// uses form 04 with four bytes, low byte first. Callers append the data and the end text
// themselves.
Bytes Header(std::int32_t Dimension, std::int32_t Count) {
  TPline P(Dimension);
  Bytes B = Saved(P);
  B.resize(B.size() - kEnd.size() - 2);  // drop the count 0 and "pline end"
  const auto U = static_cast<std::uint32_t>(Count);
  return Cat({B, {0x04, std::uint8_t(U), std::uint8_t(U >> 8), std::uint8_t(U >> 16), std::uint8_t(U >> 24)}});
}

Bytes ThousandVertices() {
  TPline P(2);
  for (int I = 0; I < 1000; ++I) P.AddVertex({double(I), 0.5 * I});
  return Saved(P);
}

Bytes LongComment() {
  TPline P(1);
  P.Comment = std::string(3000, 'x');
  P.AddVertex({4});
  return Saved(P);
}

// N must not exceed the size of B, since resize would then pad with zero bytes instead of cutting.
Bytes Prefix(Bytes B, std::size_t N) {
  B.resize(N);
  return B;
}

struct TTrickleCase {
  const char* Name;
  Bytes Record;
};

// The cuts fall in different parts of a record: byte 9000 lies among the 16000 bytes of vertices,
// byte 2000 inside the 3000 characters, and dropping 3 bytes splits "pline end". The last two
// declare 32 MiB and 24 MB of coordinates and deliver almost none. Each record must stay below the
// 65536 bytes that ThroughNamedPipe accepts.
const std::vector<TTrickleCase>& TrickleCases() {
  static const std::vector<TTrickleCase> Cases = {
      {"ThousandVertices", ThousandVertices()},
      {"LongComment", LongComment()},
      {"TwoRecordsLoadTheFirst", Cat({ThousandVertices(), LongComment()})},
      {"CutInsideTheVertices", Prefix(ThousandVertices(), 9000)},
      {"CutInsideTheComment", Prefix(LongComment(), 2000)},
      {"CutBeforeTheEnd", Prefix(ThousandVertices(), ThousandVertices().size() - 3)},
      {"HugeVertexWithoutData", Cat({Header(1 << 22, 1), kEnd})},
      {"ManyVerticesWithoutData", Cat({Header(3, 1000000), DoubleBytes(1)})},
  };
  return Cases;
}

}  // namespace

// Read hands over "up to Count" bytes: a source that gives less per call, or
// cannot tell its size, must load exactly what a memory stream loads.
TEST(CurrentRecord, TricklingAndUnsizedSourcesLoadLikeMemory) {
  for (const TTrickleCase& C : TrickleCases()) {
    const TLoadOutcome Expected = MemoryOutcome(C.Record);
    for (const bool Sized : {true, false}) {
      // Reads of 1 byte split every multi-byte value, reads of 7 cut the 8-byte doubles at
      // changing places, and 4096 spreads the vertices over a few larger reads.
      for (const std::int64_t MaxRead : {1, 7, 4096}) {
        SCOPED_TRACE(std::string(C.Name) + (Sized ? " sized" : " unsized") + " reads of " +
                     std::to_string(MaxRead));
        TTrickleStream S(C.Record, MaxRead, Sized);
        EXPECT_EQ(StreamOutcome(S), Expected);
      }
    }
  }
}

// A record declaring one vertex of 32 MiB from a source that cannot tell its
// size: the memory held may only follow the bytes that actually arrive.
TEST(CurrentRecord, UnsizedSourceHoldsNoMoreThanHasArrived) {
  struct TCase {
    std::int32_t Dimension;
    std::int32_t Count;
    std::int64_t DataBytes;
  };
  // The first two cases declare one vertex of 32 MiB and deliver nothing or 3 MiB. The third
  // declares 40 vertices of 1 MiB and delivers 2.5 MiB, so the data ends in the middle of the
  // third vertex.
  for (const TCase C : {TCase{1 << 22, 1, 0}, TCase{1 << 22, 1, 3 << 20}, TCase{1 << 17, 40, 5 << 19}}) {
    SCOPED_TRACE("dimension " + std::to_string(C.Dimension) + ", data " + std::to_string(C.DataBytes));
    TTrickleStream S(Cat({Header(C.Dimension, C.Count), Bytes(static_cast<std::size_t>(C.DataBytes), 0x11)}),
                     64 << 10, false);
    std::vector<std::pair<std::int64_t, std::int64_t>> Seen;  // (delivered, heap growth)
    // Reserved before Base is measured, and OnRead stops adding at the capacity. The list
    // therefore never reallocates during the load and does not show up in the growth it records.
    Seen.reserve(1 << 12);
    TPline P(2);
    const std::int64_t Base = HeapInUse();
    S.OnRead = [&](std::int64_t Delivered) {
      if (Seen.size() < Seen.capacity()) Seen.emplace_back(Delivered, HeapInUse() - Base);
    };
    EXPECT_THROW_MSG(P.LoadFromStream(S), EReadError, "Stream read error");
    ASSERT_FALSE(Seen.empty());
    // Twice the delivered bytes leaves room for a buffer that doubles, and 2 MiB for the first
    // step. With 3 MiB delivered the limit is about 8 MiB, far below the declared 32.
    for (const auto& [Delivered, Growth] : Seen)
      ASSERT_LE(Growth, 2 * Delivered + (2 << 20)) << "after " << Delivered << " bytes";
    EXPECT_EQ(P.Dimension(), C.Dimension);
    EXPECT_EQ(P.Capacity(), 0);
  }
}

// A named pipe opened by name: no size, bytes as the writer sends them.
TEST(CurrentRecord, NamedPipeLoadsLikeMemory) {
  for (const TTrickleCase& C : TrickleCases()) {
    SCOPED_TRACE(C.Name);
    TLoadOutcome Got;
    ThroughNamedPipe(C.Record, [&Got](const std::string& Path) {
      Got = OutcomeOf([&Path](TPline& P) { P.LoadFromFile(Path); });
    });
    TLoadOutcome Expected = MemoryOutcome(C.Record);
    // LoadFromFile keeps its stream to itself, so Got has no position and the one from the memory
    // load must be reset before comparing.
    Expected.Position = -1;
    EXPECT_EQ(Got, Expected);
  }
}

TEST(CurrentRecord, FilesRoundTripAndReportOpenErrors) {
  const std::string Path = TempPath("rec.pln");
  TPline P(2);
  P.Comment = "file";
  P.AddVertex({1, 2});
  P.SaveToFile(Path);
  P.SaveToFile(Path);  // truncates, not appends
  // An empty record of 35 bytes, one vertex of two doubles and the four characters of "file".
  // Appending on the second save would have doubled this.
  EXPECT_EQ(ReadFile(Path).size(), 35u + 16u + 4u);
  TPline Q(3);
  Q.LoadFromFile(Path);
  EXPECT_EQ(Q.Comment, "file");
  EXPECT_EQ(Coords(Q), (std::vector<double>{1, 2}));
  const std::string Missing = TempPath("none/x.pln");
  EXPECT_THROW_MSG(Q.LoadFromFile(Missing), EFOpenError, "Cannot open file " + Missing);
  EXPECT_THROW_MSG(Q.SaveToFile(Missing), EFCreateError, "Cannot create file " + Missing);
  std::remove(Path.c_str());
}

// ======================================================= obsolete record

TEST(ObsoleteRecord, SaveWritesAtMost4095PairsOfTheFirstTwoAxes) {
  const std::string Path = TempPath("obs.pln");
  TPline P(3);
  for (int I = 0; I < 5000; ++I) P.AddVertex({double(I), double(2 * I), 7.0});
  P.SaveObsoleteToFile(Path);
  const Bytes B = ReadFile(Path);
  // The fixed part is 1 + 12 + 1 + 2 + 10 = 26 bytes, and each pair takes 16. The count FF 0F in
  // the header is 0x0FFF = 4095.
  ASSERT_EQ(B.size(), 26u + 16u * 4095u);
  EXPECT_EQ(Bytes(B.begin(), B.begin() + 16),
            Cat({{0x70}, kShortStart, {0x08, 0xFF, 0x0F}}));
  EXPECT_EQ(Bytes(B.end() - 10, B.end()), kShortEnd);

  TPline Q(5);
  // The obsolete record has no tag and no comment, so reading one must leave both as they were
  // while dimension and vertices are replaced.
  Q.Tag = 3;
  Q.Comment = "kept";
  Q.GetObsoletePline(Path);
  EXPECT_EQ(Q.Dimension(), 2);
  ASSERT_EQ(Q.Count(), 4095);
  EXPECT_EQ(Q.GetVertex(4094)[0], 4094.0);
  EXPECT_EQ(Q.GetVertex(4094)[1], 8188.0);
  EXPECT_EQ(Q.Tag, 3);
  EXPECT_EQ(Q.Comment, "kept");
  std::remove(Path.c_str());
}

TEST(ObsoleteRecord, OneDimensionalPolylineGetsZeroY) {
  const std::string Path = TempPath("obs1.pln");
  TPline P(1);
  P.AddVertex({4.0});
  P.SaveObsoleteToFile(Path);
  EXPECT_EQ(ReadFile(Path), ObsoleteRecord(8, {4.0, 0.0}, kShortStart, kShortEnd));
  std::remove(Path.c_str());
}

struct ObsoleteCase {
  const char* Name;
  Bytes Record;
  const char* Message;  // nullptr: loads
  // The polyline starts with one vertex, so 1 after an error raised before the pairs means it was
  // left alone, and 0 means it was already cleared. In WrongEndTextKeepsPairs the 1 is the pair
  // that was read.
  std::int32_t CountAfter;
};

class ObsoleteRead : public testing::TestWithParam<ObsoleteCase> {};

TEST_P(ObsoleteRead, ReadsOrRaises) {
  const ObsoleteCase& C = GetParam();
  const std::string Path = TempPath(std::string("case_") + C.Name);
  Bytes B = C.Record;
  B.push_back(0xAB);  // a byte after the record stays unread
  WriteFile(Path, B);
  TPline P(3);
  P.AddVertex({1, 1, 1});
  TByteFile F;
  F.Reset(Path);
  if (C.Message == nullptr) {
    P.ReadObsoletePline(F);
    // FilePos must equal the length of the record without the added 0xAB, which shows that the
    // reader takes exactly its own bytes.
    EXPECT_EQ(F.FilePos(), static_cast<std::int64_t>(C.Record.size()));
    EXPECT_EQ(P.Dimension(), 2);
  } else {
    try {
      P.ReadObsoletePline(F);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
      EXPECT_EQ(std::string(E.what()), C.Message);
    }
  }
  EXPECT_EQ(P.Count(), C.CountAfter);
  F.Close();
  std::remove(Path.c_str());
}

// A pipe has no size to check the declared pairs against: what it leaves
// must still be what a file leaves.
TEST_P(ObsoleteRead, ThroughANamedPipeLikeAFile) {
  // The record goes in without the extra byte used above, and the expected message and count come
  // from the same table, so both sources are held to one result.
  const ObsoleteCase& C = GetParam();
  TPline P(3);
  P.AddVertex({1, 1, 1});
  std::string Message;
  ThroughNamedPipe(C.Record, [&](const std::string& Path) {
    try {
      P.GetObsoletePline(Path);
    } catch (const Exception& E) {
      Message = E.what();
    }
  });
  EXPECT_EQ(Message, C.Message == nullptr ? "" : C.Message);
  EXPECT_EQ(P.Count(), C.CountAfter);
}

// The name of a case becomes part of the test name and of its temporary file, so it must be unique
// and made of letters and digits. In WideTexts the length byte 0xFF announces a 16-bit length, 0B
// 00 for 11. DeclaresMorePairsThanTheFileHolds promises 65535 pairs, about 1 MB, and supplies 8
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, ObsoleteRead,
    testing::Values(
        ObsoleteCase{"TwoPairs", ObsoleteRecord(8, {1, 2, 3, 4}, kShortStart, kShortEnd), nullptr, 2},
        ObsoleteCase{"Empty", ObsoleteRecord(8, {}, kShortStart, kShortEnd), nullptr, 0},
        ObsoleteCase{"WideTexts",
                     ObsoleteRecord(8, {1, 2},
                                    Cat({{0xFF, 0x0B, 0x00}, Bytes(kShortStart.begin() + 1, kShortStart.end())}),
                                    Cat({{0xFF, 0x09, 0x00}, Bytes(kShortEnd.begin() + 1, kShortEnd.end())})),
                     nullptr, 1},
        ObsoleteCase{"FloatSize4", ObsoleteRecord(4, {1, 2}, kShortStart, kShortEnd),
                     "TPline.ReadObsoletePline: incorrect float size", 1},
        ObsoleteCase{"WrongFirstByte", Cat({{0x71}, kShortStart}), "TPline.ReadObsoletePline: bad pline format", 1},
        ObsoleteCase{"WrongStartText",
                     ObsoleteRecord(8, {1, 2}, {0x0B, 'p', 'l', 'i', 'n', 'e', ' ', 'b', 'e', 'g', 'n'}, kShortEnd),
                     "TPline.ReadObsoletePline: bad pline format", 1},
        ObsoleteCase{"WrongEndTextKeepsPairs",
                     ObsoleteRecord(8, {5, 6}, kShortStart, {0x03, 'e', 'n', 'd'}),
                     "TPline.ReadObsoletePline: bad pline format", 1},
        ObsoleteCase{"DeclaresMorePairsThanTheFileHolds",
                     Cat({{0x70}, kShortStart, {0x08, 0xFF, 0xFF}, DoubleBytes(1)}), "Read beyond end of file", 0},
        ObsoleteCase{"EndsInsideTheOpeningText", {0x70, 0x0B, 'p', 'l'}, "Read beyond end of file", 1}),
    [](const testing::TestParamInfo<ObsoleteCase>& I) { return std::string(I.param.Name); });

// The obsolete functions raise EInOutError both for a missing file and for a missing directory,
// unlike LoadFromFile and SaveToFile with their separate open and create errors.
TEST(ObsoleteRecord, GetAndSaveReportFileErrors) {
  TPline P(2);
  EXPECT_THROW(P.GetObsoletePline(TempPath("missing.pln")), EInOutError);
  EXPECT_THROW(P.SaveObsoleteToFile(TempPath("no/dir.pln")), EInOutError);
}
