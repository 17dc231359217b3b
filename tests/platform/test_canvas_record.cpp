// A canvas's record of its calls (equal records draw equal pixels; a dry
// run writes none), and PolylineTo against the LineTo it stands for.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/Bitmap.hpp"
#include "platform/Canvas.hpp"
#include "platform/Font.hpp"
#include "platform/Graphics.hpp"

using namespace quorvadel;

namespace {

// Reads the bitmap as one unbroken run of Width times Height 32-bit words, so two results compare
// equal only when the whole picture does. The cast comes before the multiplication so that the
// product is formed in size_t.
std::vector<std::uint32_t> PixelsOf(const TBitmap& B) {
  return {B.Bits(), B.Bits() + static_cast<std::size_t>(B.Width()) * B.Height()};
}

// Something of every kind of call, in the state Vary leaves the canvas in;
// returns what the text calls returned.
std::vector<TRect> Script(TCanvas& C, const std::function<void(TCanvas&)>& Vary) {
  // Pen, brush, font and origin go back to defaults before Vary runs, because the tests call this
  // repeatedly on one canvas. Without the reset a red pen from one case would still be there in
  // the next, and a difference could no longer be pinned on a single change.
  C.Pen() = TPen{};
  C.Brush() = TBrush{};
  const TFont Default;
  C.Font().Assign(&Default);
  C.SetOrigin(Point(0, 0));
  Vary(C);
  std::vector<TRect> Ink;
  C.MoveTo(2, 3);
  C.LineTo(40, 30);
  C.Rectangle(5, 5, 30, 20);
  C.FillRect(Rect(50, 2, 60, 12));
  C.SetPixel(61, 40, clRed);
  C.PatBlt(10, 40, 8, 4);
  Ink.push_back(C.TextOut(3, 22, "Wg 12"));
  Ink.push_back(C.TextRect(Rect(30, 30, 60, 44), 31, 31, "clip me"));
  const std::int32_t Rows[] = {7, 9, 11};
  // A direct write through ScanLine bypasses the canvas calls, so it has to ask NoteCall first and
  // paint only on true. In a dry run the answer is false and the green pixel at (9, 9) stays
  // unwritten. The number 1000 is the operation code a sink sees for this call.
  if (C.NoteCall(1000, {1, 2, 3}, Rows)) C.Bitmap().ScanLine(9)[9] = 0xFF00FF00u;
  return Ink;
}

}  // namespace

// The real run comes first and yields a record, the text rectangles and a pen position. The dry
// run then has to reproduce these three on a second bitmap of the same size while its pixels,
// generation and changed area stay put.
TEST(CanvasRecord, ADryRunRecordsWhatTheRealOneDidAndWritesNothing) {
  TBitmap Real(64, 48), Dry(64, 48);
  TCanvasRecord Done, Again;
  Real.Canvas().StartRecord(Done, false);
  const std::vector<TRect> RealInk = Script(Real.Canvas(), [](TCanvas&) {});
  Real.Canvas().StopRecord();
  // Makes sure the script really draws. If it left no mark, the later check that the dry bitmap
  // kept its pixels would prove nothing.
  EXPECT_NE(PixelsOf(Real), PixelsOf(Dry));

  // Empties the changed area beforehand, so the check for an empty one after the run speaks about
  // the script alone.
  Dry.TakeChanged();
  const std::vector<std::uint32_t> Before = PixelsOf(Dry);
  const std::uint64_t Generation = Dry.Generation();
  // Done is handed in as the earlier record, which the dry runs of the next test do without. The
  // text calls of this run must return the same rectangles as the real ones although no pixel is
  // written.
  Dry.Canvas().StartRecord(Again, true, &Done);
  EXPECT_TRUE(Dry.Canvas().Dry());
  const std::vector<TRect> DryInk = Script(Dry.Canvas(), [](TCanvas&) {});
  Dry.Canvas().StopRecord();
  EXPECT_FALSE(Dry.Canvas().Recording());
  EXPECT_TRUE(Again.Same(Done));
  EXPECT_EQ(PixelsOf(Dry), Before);
  EXPECT_EQ(Dry.Generation(), Generation);
  EXPECT_TRUE(Dry.Changed().Empty());
  ASSERT_EQ(DryInk.size(), RealInk.size());
  for (std::size_t K = 0; K < RealInk.size(); ++K) EXPECT_EQ(DryInk[K], RealInk[K]) << K;
  EXPECT_EQ(Dry.Canvas().PenPos(), Real.Canvas().PenPos());
}

TEST(CanvasRecord, AnyDifferenceInACallOrItsStateMakesAnotherRecord) {
  struct TCase {
    const char* Name;
    std::function<void(TCanvas&)> Vary;
  };
  // Each entry departs from the defaults that Script sets up in one respect. The last one differs
  // in kind: Script moves the pen to (2, 3) right afterwards, so what sets that record apart is
  // the additional LineTo.
  const TCase Cases[] = {
      {"pen colour", [](TCanvas& C) { C.Pen().Color = clRed; }},
      {"pen width", [](TCanvas& C) { C.Pen().Width = 2; }},
      {"pen style", [](TCanvas& C) { C.Pen().Style = psDot; }},
      {"pen mode", [](TCanvas& C) { C.Pen().Mode = pmXor; }},
      {"brush colour", [](TCanvas& C) { C.Brush().Color = clBlue; }},
      {"brush style", [](TCanvas& C) { C.Brush().Style = bsClear; }},
      {"origin", [](TCanvas& C) { C.SetOrigin(Point(1, 0)); }},
      {"font height", [](TCanvas& C) { C.Font().SetHeight(-12); }},
      {"font name", [](TCanvas& C) { C.Font().SetName("Courier New"); }},
      {"font colour", [](TCanvas& C) { C.Font().SetColor(clGreen); }},
      {"font style", [](TCanvas& C) { C.Font().SetStyle(FontStyle(fsItalic)); }},
      {"pen position", [](TCanvas& C) { C.MoveTo(1, 1), C.LineTo(2, 2); }},
  };
  TBitmap B(64, 48);
  // The baseline and the cases are dry runs on one bitmap, so its pixels are the same at the start
  // of each run and cannot be what separates two records.
  TCanvasRecord Plain;
  B.Canvas().StartRecord(Plain, true);
  Script(B.Canvas(), [](TCanvas&) {});
  B.Canvas().StopRecord();
  for (const TCase& C : Cases) {
    TCanvasRecord Other;
    B.Canvas().StartRecord(Other, true);
    Script(B.Canvas(), C.Vary);
    B.Canvas().StopRecord();
    EXPECT_FALSE(Other.Same(Plain)) << C.Name;
  }
  // And an equal run is equal.
  TCanvasRecord Again;
  // Runs after the last case on the same canvas. Equality here shows that Script's reset undoes
  // whatever the cases changed, and that records do not differ merely because the canvas has been
  // used in between.
  B.Canvas().StartRecord(Again, true);
  Script(B.Canvas(), [](TCanvas&) {});
  B.Canvas().StopRecord();
  EXPECT_TRUE(Again.Same(Plain));
}

// Both records hold the same BitBlt from the same untouched source, yet they must not compare
// equal. Such a record is marked Opaque, and an opaque record is not even the same as itself, so
// Same is not reflexive and must not be used as an identity test.
TEST(CanvasRecord, ACopyFromAnotherPictureIsNeverTheSame) {
  TBitmap B(32, 32), Source(32, 32);
  TCanvasRecord R1, R2;
  for (TCanvasRecord* R : {&R1, &R2}) {
    B.Canvas().StartRecord(*R, false);
    B.Canvas().BitBlt(0, 0, 8, 8, Source.Canvas(), 0, 0);
    B.Canvas().StopRecord();
  }
  EXPECT_TRUE(R1.Opaque);
  EXPECT_FALSE(R1.Same(R2));
  EXPECT_FALSE(R1.Same(R1));
}

// Pixels, changed area, pen position: those of LineTo to each point; every
// pixel it changes was noted to a hook before it changed.
TEST(CanvasPolylineTo, DrawsWhatLineToToEachPointDraws) {
  // The pens differ in style, width, mode and kind of colour: solid and inside-frame thin lines, a
  // dotted one, a three pixel wide one, an XOR one and one with a system colour. XOR matters
  // because a pixel drawn twice flips back, so PolylineTo must touch shared points just as often
  // as separate lines do.
  const TPen Pens[] = {
      {clBlue, psSolid, 1, pmCopy}, {clBlue, psInsideFrame, 0, pmCopy}, {clRed, psDot, 1, pmCopy},
      {clRed, psSolid, 3, pmCopy},  {clRed, psSolid, 1, pmXor},         {clBtnFace, psSolid, 1, pmCopy},
  };
  // The fixed seed makes the rounds repeat from run to run, so the round number in a failure
  // message is enough to find the case again.
  std::mt19937 Rng(12);
  auto Pick = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Rng); };
  // Watches one bitmap during PolylineTo. It keeps the pixels from before the call and the
  // rectangles announced so far, and Late stays set once a change has been found outside them.
  struct THook {
    const TBitmap* Bitmap = nullptr;
    std::vector<std::uint32_t> Start;
    std::vector<TRect> Noted;
    bool Late = false;  // a pixel changed outside every rectangle noted before
    // Rectangles are half open: Rect(0, 0, 1, 1) covers pixel (0, 0) and nothing at x = 1 or y =
    // 1.
    bool Covered(int X, int Y) const {
      for (const TRect& R : Noted)
        if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) return true;
      return false;
    }
    // Compares with the starting pixels, not with those of the previous check, so the rectangles
    // have to accumulate. Pixel (3, 2) of a 64 wide bitmap is found at index 2 * 64 + 3 = 131 of
    // Start.
    void Check() {
      for (int Y = 0; Y < Bitmap->Height(); ++Y)
        for (int X = 0; X < Bitmap->Width(); ++X)
          if (Bitmap->ScanLine(Y)[X] != Start[static_cast<std::size_t>(Y * Bitmap->Width() + X)] && !Covered(X, Y))
            Late = true;
    }
    // Static because the hook is a plain function pointer with the object passed as Self. Check
    // runs before the new rectangle is added; the other way round, a pixel changed just ahead of
    // its own announcement would count as covered.
    static void Note(void* Self, std::int64_t L, std::int64_t T, std::int64_t R, std::int64_t B) {
      auto* H = static_cast<THook*>(Self);
      H->Check();
      H->Noted.push_back(Rect(static_cast<int>(L), static_cast<int>(T), static_cast<int>(R), static_cast<int>(B)));
    }
  };
  // With six pens, 120 rounds use each one 20 times. Even rounds install the hook, and rounds 3,
  // 7, 11 and so on shift the origin. Round 7, for instance, takes the pen at index 1 with a
  // shifted origin and no hook.
  for (int Round = 0; Round < 120; ++Round) {
    const TPen& Pen = Pens[Round % std::size(Pens)];
    const TPoint Origin = Round % 4 == 3 ? Point(Pick(-5, 5), Pick(-5, 5)) : Point(0, 0);
    std::vector<TPoint> Points;
    const int N = Pick(1, 40);
    // Mostly short steps, as a trace has, some leaving the bitmap.
    TPoint P = Point(Pick(0, 63), Pick(0, 47));
    for (int K = 0; K < N; ++K) {
      // About one step in ten jumps to a point that may lie up to 30 pixels or so outside the 64
      // by 48 bitmap, which brings clipping into play; the others move a few pixels from the last
      // point.
      P = Pick(0, 9) == 0 ? Point(Pick(-30, 90), Pick(-30, 80)) : Point(P.X + Pick(-2, 4), P.Y + Pick(-6, 6));
      Points.push_back(P);
    }
    const TPoint Start = Point(Pick(0, 63), Pick(0, 47));
    TBitmap One(64, 48), All(64, 48);
    // Both bitmaps get the same pen, origin and starting position, and their changed areas are
    // emptied last so that Changed later reports the drawing alone.
    for (TBitmap* B : {&One, &All}) {
      B->Canvas().Pen() = Pen;
      B->Canvas().SetOrigin(Origin);
      B->Canvas().MoveTo(Start.X, Start.Y);
      B->TakeChanged();
    }
    for (const TPoint& Q : Points) One.Canvas().LineTo(Q.X, Q.Y);
    THook Hook;
    Hook.Bitmap = &All;
    // The copy has to be taken before PolylineTo runs, since Check treats it as the untouched
    // state.
    Hook.Start = PixelsOf(All);
    if (Round % 2 == 0) All.SetNoteHook(&THook::Note, &Hook);
    const std::uint64_t Generation = All.Generation();
    All.Canvas().PolylineTo(Points);
    ASSERT_EQ(PixelsOf(All), PixelsOf(One)) << "round " << Round;
    EXPECT_EQ(All.Changed(), One.Changed()) << "round " << Round;
    EXPECT_EQ(All.Canvas().PenPos(), One.Canvas().PenPos()) << "round " << Round;
    EXPECT_GT(All.Generation(), Generation);
    if (Round % 2 == 0) {
      // The hook checks only when it is called, so changes made after the final announcement need
      // this one more check.
      Hook.Check();
      EXPECT_FALSE(Hook.Late) << "round " << Round;
    }
  }
}

// A sink of a host's own (a vector renderer, a call counter) sees every
// call of the script, in order, with the canvas in the state the call runs
// with; one that keeps a call's pixels unwritten leaves the bitmap as it was
// while the pen still moves.
TEST(CanvasRecord, ASinkOfItsOwnSeesEveryCallAndMayKeepItsPixelsUnwritten) {
  // Logs the operation codes in order and answers each call with Paint, which decides whether the
  // canvas writes the pixels. Dry gives the opposite of Paint, so both answers agree.
  struct TLog final : TCanvasSink {
    std::vector<std::uint64_t> Ops;
    std::vector<std::int32_t> PenWidths;
    bool Paint = true;
    bool Call(const TCanvas& C, std::uint64_t Op, std::initializer_list<std::int64_t>,
              std::span<const std::int32_t>) override {
      Ops.push_back(Op);
      PenWidths.push_back(C.Pen().Width);
      return Paint;
    }
    bool TextCall(const TCanvas&, std::uint64_t Op, std::initializer_list<std::int64_t>, std::string_view) override {
      Ops.push_back(Op);
      return Paint;
    }
    // A rectangle that the script's text would not produce. Finding it as the first text result
    // shows that a skipped text call returns what the sink supplies.
    TRect SkippedInk() override { return Rect(1, 2, 3, 4); }
    void Ink(const TRect&) override {}
    // Zero stands for the opaque call in the log, and the BitBlt from Source is what brings it
    // about.
    bool OpaqueCall() override {
      Ops.push_back(0);
      return Paint;
    }
    bool Dry() const override { return !Paint; }
  };
  for (const bool Paint : {true, false}) {
    SCOPED_TRACE(Paint ? "paints" : "keeps the pixels");
    TBitmap Plain(64, 48), Sunk(64, 48), Source(8, 8);
    TLog Log;
    Log.Paint = Paint;
    Sunk.Canvas().SetSink(&Log);
    const auto Wide = [](TCanvas& C) { C.Pen().Width = 3; };
    const std::vector<TRect> Ink = Script(Sunk.Canvas(), Wide);
    Sunk.Canvas().BitBlt(0, 0, 8, 8, Source.Canvas(), 0, 0);
    const TPoint Pen = Sunk.Canvas().PenPos();
    // The sink is detached before Log goes out of scope. Log is declared after the bitmaps and so
    // is destroyed before them, and the canvas must not be left pointing at it.
    Sunk.Canvas().SetSink(nullptr);
    Script(Plain.Canvas(), Wide);
    Plain.Canvas().BitBlt(0, 0, 8, 8, Source.Canvas(), 0, 0);
    // MoveTo has no entry: it only changes state, and the sink sees its effect through the canvas.
    // 1000 is the script's own NoteCall and the closing 0 is the BitBlt.
    const std::vector<std::uint64_t> Expected = {TCanvas::opLineTo, TCanvas::opRectangle, TCanvas::opFillRect,
                                                 TCanvas::opSetPixel, TCanvas::opPatBlt, TCanvas::opTextOut,
                                                 TCanvas::opTextRect, 1000, 0};
    EXPECT_EQ(Log.Ops, Expected);
    // Vary sets the width after the reset and before the first LineTo, so the sink must already
    // find 3 on the canvas when that call arrives.
    EXPECT_EQ(Log.PenWidths.front(), 3);
    EXPECT_EQ(Pen, Plain.Canvas().PenPos());
    if (Paint) {
      EXPECT_EQ(PixelsOf(Sunk), PixelsOf(Plain));
    } else {
      EXPECT_EQ(PixelsOf(Sunk), PixelsOf(TBitmap(64, 48)));
      EXPECT_EQ(Ink.front(), Rect(1, 2, 3, 4));
    }
  }
}
