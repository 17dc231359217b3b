// Streams, the filer's value encoding and byte-wise files.
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "TestUtil.hpp"
#include "platform/ByteFile.hpp"
#include "platform/Exceptions.hpp"
#include "platform/Filer.hpp"
#include "platform/Persistent.hpp"
#include "platform/Streams.hpp"

using namespace quorvadel;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs Fill on a fresh writer and returns the bytes it made. The inner block destroys the writer
// before the stream is read, so nothing is still held in its buffer.
Bytes Written(void (*Fill)(TWriter&)) {
  TMemoryStream S;
  {
    TWriter W(S);
    Fill(W);
  }
  return S.Bytes();
}

// Rewinds after writing, since a reader starts at the stream's current position and would
// otherwise begin at the end. Meant for a fresh stream.
void Load(TMemoryStream& S, const Bytes& B) {
  S.WriteBuffer(B.data(), static_cast<std::int64_t>(B.size()));
  S.SetPosition(0);
}

// The process id keeps test runs that go on at the same time from sharing a file.
std::string TempPath(const char* Name) {
  return (testing::TempDir() + "quorvadel_" + std::to_string(::getpid()) + "_") + Name;
}

}  // namespace

// ------------------------------------------------------------ integers

struct IntCase {
  std::int32_t Value;
  // The expected bytes: one tag for the width, then the value with its low byte first. For example
  // 1000 is 0x03E8 and becomes 03 E8 03.
  Bytes Encoded;
};

class IntegerEncoding : public testing::TestWithParam<IntCase> {};

TEST_P(IntegerEncoding, WriterPicksShortestFormAndReaderRestoresIt) {
  const IntCase& C = GetParam();
  TMemoryStream S;
  {
    TWriter W(S);
    W.WriteInteger(C.Value);
  }
  EXPECT_EQ(S.Bytes(), C.Encoded);
  S.SetPosition(0);
  TReader R(S);
  EXPECT_EQ(R.ReadInteger(), C.Value);
}

// The values sit on both sides of each width limit: 127 still fits a signed byte, 128 needs two;
// 32767 fits two, 32768 needs four. The negative side turns at -128 and -32768.
INSTANTIATE_TEST_SUITE_P(
    Table, IntegerEncoding,
    testing::Values(IntCase{0, {0x02, 0x00}}, IntCase{127, {0x02, 0x7F}},
                    IntCase{-128, {0x02, 0x80}}, IntCase{128, {0x03, 0x80, 0x00}},
                    IntCase{-129, {0x03, 0x7F, 0xFF}}, IntCase{1000, {0x03, 0xE8, 0x03}},
                    IntCase{32767, {0x03, 0xFF, 0x7F}}, IntCase{-32768, {0x03, 0x00, 0x80}},
                    IntCase{32768, {0x04, 0x00, 0x80, 0x00, 0x00}},
                    IntCase{40000, {0x04, 0x40, 0x9C, 0x00, 0x00}},
                    IntCase{INT32_MIN, {0x04, 0x00, 0x00, 0x00, 0x80}},
                    IntCase{INT32_MAX, {0x04, 0xFF, 0xFF, 0xFF, 0x7F}}));

TEST(Reader, AcceptsEveryIntegerWidthAndSignExtends) {
  TMemoryStream S;
  // Three integers back to back: one byte FF is -1, two bytes FE FF are -2, four bytes hold 5. The
  // last would fit one byte, so the reader must not insist on the shortest form.
  Load(S, {0x02, 0xFF, 0x03, 0xFE, 0xFF, 0x04, 0x05, 0x00, 0x00, 0x00});
  TReader R(S);
  EXPECT_EQ(R.ReadInteger(), -1);
  EXPECT_EQ(R.ReadInteger(), -2);
  EXPECT_EQ(R.ReadInteger(), 5);
}

// ---------------------------------------------------------------- texts

TEST(Writer, TextsUseShortOrLongForm) {
  // A character is written as a text of length 1: tag, length byte, then 0x50 for 'P'.
  EXPECT_EQ(Written([](TWriter& W) { W.WriteChar('P'); }), (Bytes{0x06, 0x01, 0x50}));
  EXPECT_EQ(Written([](TWriter& W) { W.WriteString(""); }), (Bytes{0x06, 0x00}));
  const Bytes Long = Written([](TWriter& W) { W.WriteString(std::string(300, 'x')); });
  ASSERT_EQ(Long.size(), 5u + 300u);
  // 300 doesn't fit a length byte, so the long form is used, with a four-byte length: 300 is
  // 0x012C, low byte first 2C 01 00 00. That makes a header of 5 bytes.
  EXPECT_EQ(Bytes(Long.begin(), Long.begin() + 5), (Bytes{0x0C, 0x2C, 0x01, 0x00, 0x00}));
  // 255 is the longest text the one-byte length can hold, so it must still take the short form.
  const Bytes Max = Written([](TWriter& W) { W.WriteString(std::string(255, 'y')); });
  EXPECT_EQ(Max[0], 0x06);
  EXPECT_EQ(Max[1], 0xFF);
}

TEST(Reader, ReadsBothTextFormsAndRawBlocks) {
  TMemoryStream S;
  // The first text uses the long form for only two letters, which a reader has to accept. The
  // final 1, 2, 3 have neither tag nor length: whoever reads a raw block must know its size.
  Load(S, {0x0C, 0x02, 0x00, 0x00, 0x00, 'h', 'i', 0x06, 0x01, 'Q', 1, 2, 3});
  TReader R(S);
  EXPECT_EQ(R.ReadString(), "hi");
  EXPECT_EQ(R.ReadChar(), 'Q');
  std::uint8_t Raw[3];
  R.Read(Raw, 3);
  EXPECT_EQ(Raw[2], 3);
}

struct BadValue {
  // Also used as the name of the generated test, so it has to be unique and made of letters and
  // digits.
  const char* Name;
  Bytes Input;
  int What;  // 0 char, 1 string, 2 integer
  const char* Message;
};

class ReaderErrors : public testing::TestWithParam<BadValue> {};

TEST_P(ReaderErrors, RaiseReadErrorWithExactMessage) {
  const BadValue& C = GetParam();
  TMemoryStream S;
  Load(S, C.Input);
  TReader R(S);
  switch (C.What) {
    case 0: EXPECT_THROW_MSG(R.ReadChar(), EReadError, C.Message); break;
    case 1: EXPECT_THROW_MSG(R.ReadString(), EReadError, C.Message); break;
    default: EXPECT_THROW_MSG(R.ReadInteger(), EReadError, C.Message); break;
  }
}

// The cases up to ObsoleteByte have a wrong tag or a wrong length for the value asked for; the
// rest run out of input. HugeDeclaredText announces far more than the single byte that follows and
// must end in the same read error.
INSTANTIATE_TEST_SUITE_P(
    Table, ReaderErrors,
    testing::Values(
        BadValue{"CharWithWrongTag", {0x02, 0x50}, 0, "Invalid property value"},
        BadValue{"CharOfTwoLetters", {0x06, 0x02, 'a', 'b'}, 0, "Invalid property value"},
        BadValue{"CharFromLongText", {0x0C, 0x01, 0, 0, 0, 'a'}, 0, "Invalid property value"},
        BadValue{"StringWithIntTag", {0x02, 0x00}, 1, "Invalid property value"},
        BadValue{"IntegerWithTextTag", {0x06, 0x00}, 2, "Invalid property value"},
        BadValue{"ObsoleteByte", {0x70, 0x0B}, 0, "Invalid property value"},
        BadValue{"EmptyStream", {}, 2, "Stream read error"},
        BadValue{"TruncatedInteger", {0x04, 0x01, 0x02}, 2, "Stream read error"},
        BadValue{"TruncatedText", {0x06, 0x05, 'a', 'b'}, 1, "Stream read error"},
        BadValue{"HugeDeclaredText", {0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, 1, "Stream read error"}),
    [](const testing::TestParamInfo<BadValue>& I) { return std::string(I.param.Name); });

TEST(Reader, GivesBackReadAheadOnDestruction) {
  Bytes B = {0x02, 0x07};
  for (int I = 0; I < 3000; ++I) B.push_back(static_cast<std::uint8_t>(I));
  TMemoryStream S;
  Load(S, B);
  {
    TReader R(S);
    EXPECT_EQ(R.ReadInteger(), 7);
    EXPECT_EQ(S.Position(), 1024);  // one buffer read ahead
  }
  // The reader took 1024 bytes but used only 2, so its destructor moves the stream back by 1022.
  // Whoever reads the stream next goes on right after the integer.
  EXPECT_EQ(S.Position(), 2);
}

TEST(Reader, RemainingCountsBufferAndStream) {
  TMemoryStream S;
  Load(S, Bytes(100, 0x02));
  TReader R(S);
  EXPECT_EQ(R.Remaining(), 100);
  // The bytes 02 02 are a one-byte integer of value 2, so two of the hundred bytes are used up.
  R.ReadInteger();
  EXPECT_EQ(R.Remaining(), 98);
}

TEST(Writer, LargeRawBlockKeepsOrderWithBufferedValues) {
  std::vector<std::uint8_t> Block(5000);
  // Neighbouring bytes differ, so a lost, doubled or shifted byte shows in the comparison.
  for (std::size_t I = 0; I < Block.size(); ++I) Block[I] = static_cast<std::uint8_t>(I * 7);
  TMemoryStream S;
  {
    TWriter W(S);
    W.WriteInteger(1);
    // The integer 1 may still sit in the writer's buffer; it has to reach the stream before this
    // large block, or the order on reading would be wrong.
    W.Write(Block.data(), static_cast<std::int64_t>(Block.size()));
    W.WriteInteger(2);
  }
  S.SetPosition(0);
  TReader R(S);
  EXPECT_EQ(R.ReadInteger(), 1);
  std::vector<std::uint8_t> Back(Block.size());
  R.Read(Back.data(), static_cast<std::int64_t>(Back.size()));
  EXPECT_EQ(Back, Block);
  EXPECT_EQ(R.ReadInteger(), 2);
}

// -------------------------------------------------------------- streams

TEST(MemoryStream, ReadWriteSeekAndBufferErrors) {
  TMemoryStream S;
  const char Text[] = "abcdef";
  S.WriteBuffer(Text, 6);
  EXPECT_EQ(S.Size(), 6);
  // Two bytes before the end of six is position 4, where "ef" starts.
  S.Seek(-2, TSeekOrigin::soEnd);
  char Two[2];
  S.ReadBuffer(Two, 2);
  EXPECT_EQ(std::string(Two, 2), "ef");
  EXPECT_THROW_MSG(S.ReadBuffer(Two, 1), EReadError, "Stream read error");
  S.SetPosition(10);  // writing past the end fills the gap
  S.WriteBuffer("z", 1);
  // The single byte lands at index 10, so the size becomes 11 and the indices 6 to 9 are filled
  // with zeros.
  EXPECT_EQ(S.Size(), 11);
  EXPECT_EQ(S.Bytes()[8], 0);
}

TEST(FileStream, CreateOpenAndErrorMessages) {
  const std::string Path = TempPath("fs.bin");
  {
    TFileStream W(Path, TFileMode::fmCreate);
    W.WriteBuffer("1234", 4);
  }
  {
    TFileStream R(Path, TFileMode::fmOpenRead);
    EXPECT_EQ(R.Size(), 4);
    char B[4];
    R.ReadBuffer(B, 4);
    EXPECT_EQ(std::string(B, 4), "1234");
  }
  // The name contains a directory that doesn't exist, so opening and creating must both fail on
  // the same path.
  const std::string Missing = TempPath("missing/none.bin");
  EXPECT_THROW_MSG(TFileStream(Missing, TFileMode::fmOpenRead), EFOpenError,
                   "Cannot open file " + Missing);
  EXPECT_THROW_MSG(TFileStream(Missing, TFileMode::fmCreate), EFCreateError,
                   "Cannot create file " + Missing);
  std::remove(Path.c_str());
}

TEST(ByteFile, EveryFailureRaisesInOutError) {
  const std::string Path = TempPath("bf.bin");
  TByteFile F;
  // The same object goes on after each failed call, so a failure must leave it closed and ready
  // for the next Reset or Rewrite.
  EXPECT_THROW(F.Reset(TempPath("missing.bin")), EInOutError);
  EXPECT_THROW(F.Rewrite(TempPath("no/such/dir.bin")), EInOutError);
  F.Rewrite(Path);
  F.BlockWrite("xyz", 3);
  F.Close();
  EXPECT_THROW(F.Close(), EInOutError);
  F.Reset(Path);
  EXPECT_EQ(F.FileSize(), 3);
  char B[4];
  F.BlockRead(B, 2);
  EXPECT_EQ(F.FilePos(), 2);
  // One byte is left of three, so a request for two is refused as a whole with an error instead of
  // returning a short count.
  EXPECT_THROW_MSG(F.BlockRead(B, 2), EInOutError, "Read beyond end of file");
  F.Close();
  EXPECT_THROW(F.BlockRead(B, 1), EInOutError);
  std::remove(Path.c_str());
}

// --------------------------------------------------------- assign protocol

namespace {
// Both classes add nothing but a name, so Assign is the inherited one, which can only report the
// two class names.
class TThing : public TPersistent {
public:
  std::string ClassName() const override { return "TThing"; }
};
class TOther : public TPersistent {
public:
  std::string ClassName() const override { return "TOther"; }
};
}  // namespace

TEST(Persistent, UnknownAssignReportsBothClasses) {
  TThing A;
  TOther B;
  EXPECT_THROW_MSG(A.Assign(&B), EConvertError, "Cannot assign a TOther to a TThing");
  EXPECT_THROW_MSG(A.Assign(nullptr), EConvertError, "Cannot assign a nil to a TThing");
}
