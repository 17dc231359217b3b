// The fast paths against their plain forms: seeded random command streams
// (DiffStream.hpp) replayed on a panel with every fast path off and on one
// with a combination of them (each off alone, all on, random subsets, and
// switched during the stream), compared after every command: the picture,
// the changed area, the stored data of every channel, the window, the
// following and the count of every event. A difference is shrunk to the
// commands it needs and reported with the seed that reproduces it:
//   QUORVADEL_DIFF_SEED=<seed> test_differential --gtest_filter='*Replay*'
// (QUORVADEL_DIFF_PATHS=<mask> replaces the seed's combination). A longer
// run: QUORVADEL_DIFF_STREAMS=<count>, spread over the shards.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "chart/DiffStream.hpp"

namespace quorvadel::testing::diff {
namespace {

constexpr int Shards = 12;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' build runs a stream about fifteen times slower: a tenth
// of the streams keeps its run within its share of CI.
constexpr std::uint64_t DefaultStreams = 1'200;
#else
constexpr std::uint64_t DefaultStreams = 12'000;
#endif

std::optional<std::uint64_t> EnvNumber(const char* Name) {
  const char* V = std::getenv(Name);
  if (V == nullptr || *V == '\0') return std::nullopt;
  return std::strtoull(V, nullptr, 0);
}

std::uint64_t SplitMix(std::uint64_t X) {
  X += 0x9E3779B97F4A7C15ull;
  X = (X ^ (X >> 30)) * 0xBF58476D1CE4E5B9ull;
  X = (X ^ (X >> 27)) * 0x94D049BB133111EBull;
  return X ^ (X >> 31);
}

const std::uint32_t AllOff = (1u << FastPathFlags().size()) - 1;
// The candidate's flags off at the command being run (Paths changes them).
std::uint32_t CurrentMask = 0;

struct TStream {
  std::uint64_t Seed = 0;
  TSetup Setup;
  std::uint32_t Mask = 0;  // the candidate's flags off
  std::vector<TCommand> Commands;
};

// Everything a seed decides: the combination (all on, each flag off
// alone, or a random subset), the settings and 8 to 40 commands.
TStream MakeStream(std::uint64_t Seed, TKnown Known = {}) {
  TStream S;
  S.Seed = Seed;
  TGenerator G(Seed, Known);
  const auto Flags = static_cast<std::int32_t>(FastPathFlags().size());
  const std::int32_t Kind = G.Int(0, Flags + 5);
  if (Kind < Flags) {
    S.Mask = 1u << Kind;
  } else if (Kind < Flags + 2) {
    S.Mask = 0;
  } else {
    S.Mask = static_cast<std::uint32_t>(G.Int(0, static_cast<std::int32_t>(AllOff)));
  }
  if (const auto Paths = EnvNumber("QUORVADEL_DIFF_PATHS")) S.Mask = static_cast<std::uint32_t>(*Paths) & AllOff;
  S.Setup = G.Setup();
  S.Commands = G.Commands(static_cast<std::size_t>(G.Int(8, 40)));
  return S;
}

struct TOutcome {
  bool Differs = false;
  std::size_t Command = 0;  // after which the first difference showed
  std::string What;
};

// What kind of difference: its text up to the first number or bracket.
std::string KindOf(const std::string& What) { return What.substr(0, What.find_first_of("(:0123456789")); }

std::uint32_t FlagBit(const std::string& Name) {
  const auto Flags = FastPathFlags();
  for (std::size_t K = 0; K < Flags.size(); ++K)
    if (Name == Flags[K].Name) return 1u << K;
  return 0;
}

// The flags that decide the changed area, not only the pixels: a held
// area notes the area alone where the copying slide notes a row more, the
// kept picture notes only what it puts back, the reduced chain its
// columns. The changed area is compared with a panel with every path on
// but those of them the candidate has off (QUORVADEL_DIFF_AREAFLAGS=<mask>
// replaces them, to see what a flag does to the changed area).
std::uint32_t AreaFlags() {
  std::uint32_t Mask = 0;
  const auto Flags = FastPathFlags();
  for (std::size_t K = 0; K < Flags.size(); ++K) {
    const std::string N = Flags[K].Name;
    if (N == "ScrollLayer" || N == "StaticPicture" || N == "DeferredSegments" || N == "SkippedLead" ||
        N == "ReducedLines" || N == "ReducedPoints")
      Mask |= 1u << K;
  }
  if (const char* E = std::getenv("QUORVADEL_DIFF_AREAFLAGS")) Mask = static_cast<std::uint32_t>(std::strtoul(E, nullptr, 0));
  return Mask;
}

// Any pixel that changed since the last command lies in the changed area
// (a changed area is a bound; it may be larger).
std::string Unreported(const TSnapshot& Before, const TSnapshot& Now) {
  if (Before.Width != Now.Width || Before.Height != Now.Height) return "";
  for (std::size_t K = 0; K < Now.Pixels.size(); ++K) {
    if (Now.Pixels[K] == Before.Pixels[K]) continue;
    const auto X = static_cast<std::int32_t>(K % static_cast<std::size_t>(Now.Width));
    const auto Y = static_cast<std::int32_t>(K / static_cast<std::size_t>(Now.Width));
    if (X < Now.Changed.Left || X >= Now.Changed.Right || Y < Now.Changed.Top || Y >= Now.Changed.Bottom)
      return "pixel (" + std::to_string(X) + ", " + std::to_string(Y) + ") changed outside the changed area";
  }
  return "";
}

// The stream on the reference (every path off), the candidate and the
// panel for the changed area, compared after every command until the
// first difference.
TOutcome Run(const TStream& S, const std::vector<TCommand>& Commands) {
  const auto AreaMask = [](std::uint32_t Mask) {
    // The kept picture compares the calls that drew the grid: runs and
    // their plain form's pixels are other calls, and differ in other cases.
    const bool Kept = (Mask & FlagBit("StaticPicture")) == 0;
    return Mask & (AreaFlags() | (Kept ? FlagBit("GridRuns") : 0));
  };
  TDiffScope Reference(S.Setup, PathsOf(AllOff));
  TDiffScope Candidate(S.Setup, PathsOf(S.Mask));
  TDiffScope Areas(S.Setup, PathsOf(AreaMask(S.Mask)));
  TBitmap RefPicture, CandPicture, AreaPicture;
  TSnapshot LastC, LastR;
  bool Switched = false;
  const auto Compare = [&](const std::string& ThrownC, const std::string& ThrownR, const std::string& ThrownA,
                           bool Picture, bool First) -> std::string {
    TSnapshot C = TSnapshot::Of(Candidate, ThrownC, Picture ? &CandPicture : nullptr);
    TSnapshot R = TSnapshot::Of(Reference, ThrownR, Picture ? &RefPicture : nullptr);
    const TSnapshot A = TSnapshot::Of(Areas, ThrownA, Picture ? &AreaPicture : nullptr);
    if (!First) {
      if (std::string D = Unreported(LastC, C); !D.empty()) return "candidate: " + D;
      if (std::string D = Unreported(LastR, R); !D.empty()) return "reference: " + D;
    }
    if (Switched) {
      // The kept picture's record holds the calls of the paths it was
      // drawn with: after a switch it is drawn afresh once, a larger bound.
    } else if (!(C.Changed == A.Changed)) {
      const auto Text = [](const TRect& Q) {
        return "(" + std::to_string(Q.Left) + ", " + std::to_string(Q.Top) + ", " + std::to_string(Q.Right) + ", " +
               std::to_string(Q.Bottom) + ")";
      };
      return "changed area " + Text(C.Changed) + " vs " + Text(A.Changed) + " (a panel with " +
             PathsText(AreaMask(CurrentMask)) + ")";
    }
    // The rest against the reference, whose own changed area may differ.
    C.Changed = R.Changed;
    std::string D = C.Difference(R);
    LastC = std::move(C);
    LastR = std::move(R);
    return D;
  };
  TOutcome Out;
  CurrentMask = S.Mask;
  if (const std::string D = Compare("", "", "", false, true); !D.empty()) return {true, 0, "after construction: " + D};
  for (std::size_t K = 0; K < Commands.size(); ++K) {
    const TCommand& Cmd = Commands[K];
    const std::string TC = Apply(Candidate, Cmd, true, CandPicture);
    const std::string TR = Apply(Reference, Cmd, false, RefPicture);
    std::string TA;
    if (Cmd.Op == TOp::Paths) {
      Switched = true;
      CurrentMask = static_cast<std::uint32_t>(Cmd.I[0]);
      Areas.SetFastPaths(PathsOf(AreaMask(CurrentMask)));
    } else {
      TA = Apply(Areas, Cmd, false, AreaPicture);
    }
    const std::string D = Compare(TC, TR, TA, Cmd.Op == TOp::Settle, false);
    if (!D.empty()) {
      // QUORVADEL_DIFF_DUMP=<folder>: the two pictures as PNG files.
      if (const char* Dump = std::getenv("QUORVADEL_DIFF_DUMP")) {
        Candidate.Bitmap().SaveToPNG(std::string(Dump) + "/candidate.png");
        Reference.Bitmap().SaveToPNG(std::string(Dump) + "/reference.png");
      }
      return {true, K, D};
    }
  }
  return Out;
}

std::string SetupText(const TSetup& S) {
  std::ostringstream O;
  O << S.Width << "x" << S.Height << (S.Orientation == doLeftToRight ? " LeftToRight" : " TopToBottom")
    << (S.DrawType == dtLines ? " lines" : " points") << " width " << S.GraphicWidth << (S.Labels ? " labels" : "")
    << (S.FullGrid ? " full grid" : "") << (S.Slide ? " slide" : " jump") << (S.AutoScale ? " autoscale" : "")
    << (S.StoreData ? " stored" : " unstored") << (S.Legend ? " legend" : "") << ", " << S.Channels << " channel(s)"
    << (S.Ratio != 1 ? ", pixel ratio " + std::to_string(S.Ratio) : std::string());
  return O.str();
}

// The commands the difference needs: the stream cut after the first
// differing command, then each earlier command left out while the
// difference of the same kind stays (two passes at most).
std::vector<TCommand> Shrink(const TStream& S, std::size_t First, const std::string& Kind) {
  std::vector<TCommand> Kept(S.Commands.begin(), S.Commands.begin() + static_cast<std::ptrdiff_t>(First) + 1);
  for (int Pass = 0; Pass < 2; ++Pass) {
    bool Changed = false;
    for (std::size_t K = Kept.size() - 1; K-- > 0;) {
      std::vector<TCommand> Less = Kept;
      Less.erase(Less.begin() + static_cast<std::ptrdiff_t>(K));
      const TOutcome O = Run(S, Less);
      if (O.Differs && KindOf(O.What) == Kind) {
        Less.resize(O.Command + 1);
        Kept = Less;
        Changed = true;
        if (K > Kept.size()) K = Kept.size();
      }
    }
    if (!Changed) break;
  }
  return Kept;
}

// Runs one seed; on a difference, fails with the report.
void Check(std::uint64_t Seed, TKnown Known = {}) {
  const TStream S = MakeStream(Seed, Known);
  const TOutcome O = Run(S, S.Commands);
  if (!O.Differs) return;
  const std::vector<TCommand> Needed = Shrink(S, O.Command, KindOf(O.What));
  const TOutcome Small = Run(S, Needed);
  std::ostringstream R;
  R << "seed 0x" << std::hex << Seed << std::dec << ", candidate " << PathsText(S.Mask) << " vs all off\n"
    << "panel: " << SetupText(S.Setup) << "\n"
    << "first difference after command " << O.Command << " of " << S.Commands.size() << ": "
    << Describe(S.Commands[O.Command]) << "\n  " << O.What << "\n";
  if (Small.Differs) {
    R << "shrunk to " << Needed.size() << " command(s), differing after the last (" << Small.What << "):\n";
    for (std::size_t K = 0; K < Needed.size(); ++K) R << "  " << K << ". " << Describe(Needed[K]) << "\n";
  } else {
    R << "commands before it:\n";
    for (std::size_t K = 0; K <= O.Command; ++K) R << "  " << K << ". " << Describe(S.Commands[K]) << "\n";
  }
  R << "reproduce: QUORVADEL_DIFF_SEED=0x" << std::hex << Seed << std::dec
    << " test_differential --gtest_filter='*Replay*'";
  ADD_FAILURE() << R.str();
}

std::uint64_t StreamSeed(std::uint64_t K) { return SplitMix(0x51D0F00Dull + K); }

class Differential : public ::testing::TestWithParam<int> {};

TEST_P(Differential, StreamsAgreeWithEveryPathOff) {
  const std::uint64_t Total = EnvNumber("QUORVADEL_DIFF_STREAMS").value_or(DefaultStreams);
  std::uint64_t Ran = 0;
  for (std::uint64_t K = static_cast<std::uint64_t>(GetParam()); K < Total; K += Shards) {
    Check(StreamSeed(K));
    ++Ran;
    if (HasFailure()) break;  // one report is enough to go on
  }
  RecordProperty("streams", std::to_string(Ran));
}

INSTANTIATE_TEST_SUITE_P(Shards, Differential, ::testing::Range(0, Shards));

// One seed from QUORVADEL_DIFF_SEED (a failure's reproduction), or else
// the first stream of the default run: the replay goes the same road.
TEST(DifferentialReplay, Seed) {
  const auto Seed = EnvNumber("QUORVADEL_DIFF_SEED");
  Check(Seed ? *Seed : StreamSeed(0));
}

// Differences the tester found in the default paths, now mended; the
// streams that showed them.
// A sliding batch whose first point ever has an infinite data coordinate
// (top to bottom here) moved the window to the top of the double range
// (a gap moves nothing), where a batch's forecast did not follow it.
TEST(DifferentialKnown, FirstPointInfiniteOnTheDataAxis) {
  Check(0xf86a3b9fbe3b5ca8ull, {.FirstMayBeGap = true});
}
// SetBounds while a press holds the update lock lays the panel out anew
// without drawing it: the legend's kept pixels, taken at the old size,
// were put back after a slide beyond the new graphic area (a held area
// kept them inside; the copying slide painted them over the frame and the
// margin).
TEST(DifferentialKnown, ResizeDuringAGesture) {
  Check(0x57c6824c87ad2659ull, {.FirstMayBeGap = false, .ResizeInGesture = true});
}

// The streams reach what they are there for: over the default seeds, every
// flag is off in some stream, and the commands that matter most occur.
TEST(DifferentialCoverage, EveryFlagAndCommandOccurs) {
  std::vector<int> OffAlone(FastPathFlags().size()), Ops(OpCount);
  int Scaled = 0;
  for (std::uint64_t K = 0; K < 2000; ++K) {
    const TStream S = MakeStream(StreamSeed(K));
    Scaled += S.Setup.Ratio != 1;
    for (std::size_t F = 0; F < OffAlone.size(); ++F) OffAlone[F] += S.Mask == (1u << F);
    for (const TCommand& C : S.Commands) ++Ops[static_cast<int>(C.Op)];
  }
  for (std::size_t F = 0; F < OffAlone.size(); ++F) EXPECT_GT(OffAlone[F], 20) << FastPathFlags()[F].Name;
  for (std::size_t K = 0; K < Ops.size(); ++K) EXPECT_GT(Ops[K], 20) << OpName(static_cast<TOp>(K));
  EXPECT_GT(Scaled, 100) << "streams at a pixel ratio above 1";
}

}  // namespace
}  // namespace quorvadel::testing::diff
