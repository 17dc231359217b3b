// Fonts and text: TFont attributes and notification, size conversions,
// metrics, TextOut/TextRect clipping and backgrounds, the glyph cache,
// Cyrillic, invalid UTF-8 and far-out coordinates.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "TestUtil.hpp"
#include "platform/Bitmap.hpp"
#include "platform/Canvas.hpp"
#include "platform/Exceptions.hpp"
#include "platform/Font.hpp"
#include "platform/Text.hpp"
#include "platform/detail/Blend.hpp"
#include "platform/detail/TextStats.hpp"

using namespace quorvadel;

namespace {

// A colour none of the tests draws with, so a pixel that still has it was not painted.
constexpr TColor Sentinel = RGB(0x12, 0x34, 0x56);

// A bitmap filled with one colour.
void FillAll(TBitmap& B, TColor Color) {
  // Converted once before the loops, because scan lines hold pixel values and not TColor values.
  const std::uint32_t P = ColorToPixel(Color);
  for (std::int32_t Y = 0; Y < B.Height(); ++Y) {
    for (std::int32_t X = 0; X < B.Width(); ++X) B.ScanLine(Y)[X] = P;
  }
}

std::vector<std::uint32_t> Pixels(const TBitmap& B) {
  // Copies the whole bitmap as one run, which takes rows without padding between them; pixel (X,
  // Y) is found at Y * Width + X. The width is widened before multiplying so that the product
  // can't overflow 32 bits.
  return std::vector<std::uint32_t>(B.Bits(), B.Bits() + static_cast<std::size_t>(B.Width()) * B.Height());
}

// The number of pixels that differ from Before, and whether all of them lie in R.
struct TDiff {
  int Changed = 0;
  int Outside = 0;
};
// Before must come from Pixels on a bitmap of the same size. A pixel painted in the colour it
// already had is not counted, so the callers choose a background that differs from what they draw.
// An empty R makes every changed pixel count as outside.
TDiff Diff(const TBitmap& B, const std::vector<std::uint32_t>& Before, const TRect& R) {
  TDiff D;
  for (std::int32_t Y = 0; Y < B.Height(); ++Y) {
    for (std::int32_t X = 0; X < B.Width(); ++X) {
      if (B.ScanLine(Y)[X] != Before[static_cast<std::size_t>(Y) * B.Width() + X]) {
        ++D.Changed;
        if (!PtInRect(R, Point(X, Y))) ++D.Outside;
      }
    }
  }
  return D;
}

// Sets the style as well, so that a canvas font used again in a loop loses the underline or bold
// left by an earlier round.
void UseLabelFont(TFont& F) {
  F.SetName("Terminal");
  F.SetSize(5);
  F.SetStyle(0);
  F.SetColor(clWhite);
}

void UseCaptionFont(TFont& F) {
  F.SetName("MS Sans Serif");
  F.SetSize(8);
  F.SetStyle(FontStyle(fsBold));
  F.SetColor(clWhite);
}

}  // namespace

// ------------------------------------------------------------ TFont

TEST(Font, Defaults) {
  TFont F;
  EXPECT_EQ(F.ClassName(), "TFont");
  EXPECT_EQ(F.Name(), "MS Sans Serif");
  // Eight points at 96 dots per inch: 8 * 96 / 72 is 10.67, rounded to 11. The minus sign marks
  // the height of the letters without the extra space of the line.
  EXPECT_EQ(F.Height(), -11);
  EXPECT_EQ(F.Size(), 8);
  EXPECT_EQ(F.Style(), 0);
  EXPECT_EQ(F.Color(), clWindowText);
  EXPECT_EQ(F.Charset(), DEFAULT_CHARSET);
  EXPECT_EQ(F.Pitch(), fpDefault);
}

TEST(Font, EveryAttributeNotifiesOnChangeOnly) {
  struct TCase {
    const char* What;
    // Repeats the default of a new font, so the call must stay silent. If a default changes, this
    // table has to change with it.
    std::function<void(TFont&)> SetCurrent;
    std::function<void(TFont&)> SetNew;
    // The check for Size looks at Height as well, since the two are views of one value: 5 points
    // are -7 pixels.
    std::function<bool(const TFont&)> HasNew;
  };
  const std::vector<TCase> Cases = {
      {"Name", [](TFont& F) { F.SetName("MS Sans Serif"); }, [](TFont& F) { F.SetName("Terminal"); },
       [](const TFont& F) { return F.Name() == "Terminal"; }},
      {"Size", [](TFont& F) { F.SetSize(8); }, [](TFont& F) { F.SetSize(5); },
       [](const TFont& F) { return F.Size() == 5 && F.Height() == -7; }},
      {"Height", [](TFont& F) { F.SetHeight(-11); }, [](TFont& F) { F.SetHeight(-12); },
       [](const TFont& F) { return F.Height() == -12; }},
      {"Style", [](TFont& F) { F.SetStyle(0); }, [](TFont& F) { F.SetStyle(FontStyle(fsBold)); },
       [](const TFont& F) { return F.Style() == FontStyle(fsBold); }},
      {"Color", [](TFont& F) { F.SetColor(clWindowText); }, [](TFont& F) { F.SetColor(clWhite); },
       [](const TFont& F) { return F.Color() == clWhite; }},
      {"Charset", [](TFont& F) { F.SetCharset(DEFAULT_CHARSET); }, [](TFont& F) { F.SetCharset(204); },
       [](const TFont& F) { return F.Charset() == 204; }},
      {"Pitch", [](TFont& F) { F.SetPitch(fpDefault); }, [](TFont& F) { F.SetPitch(fpFixed); },
       [](const TFont& F) { return F.Pitch() == fpFixed; }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // A new font for each attribute, so the count starts at 0 and no earlier change hides a
    // missing notification.
    TFont F;
    int Calls = 0;
    TPersistent* Sender = nullptr;
    F.OnChange = [&](TPersistent* S) {
      ++Calls;
      Sender = S;
    };
    C.SetCurrent(F);
    EXPECT_EQ(Calls, 0) << "setting the current value must not notify";
    C.SetNew(F);
    EXPECT_EQ(Calls, 1);
    EXPECT_EQ(Sender, &F);
    EXPECT_TRUE(C.HasNew(F));
    C.SetNew(F);
    EXPECT_EQ(Calls, 1) << "setting the same value again must not notify";
  }
}

TEST(Font, SizeAndHeightConversions) {
  struct TCase {
    int Size;
    int Height;
  };
  // Height = -MulDiv(Size, 96, 72), rounded half away from zero.
  for (const TCase C : {TCase{8, -11}, TCase{5, -7}, TCase{9, -12}, TCase{10, -13}, TCase{12, -16},
                        TCase{1, -1}, TCase{0, 0}, TCase{72, -96}, TCase{-9, 12}}) {
    SCOPED_TRACE(C.Size);
    TFont F;
    F.SetSize(C.Size);
    // For example 5 * 96 / 72 is 6.67 and gives -7. A negative size turns the sign round: -9 gives
    // 12.
    EXPECT_EQ(F.Height(), C.Height);
    // Rounding the height must not spoil the way back: -7 gives 7 * 72 / 96 = 5.25, again 5.
    EXPECT_EQ(F.Size(), C.Size);
  }
  // Size from height: -MulDiv(Height, 72, 96).
  struct THCase {
    int Height;
    int Size;
  };
  for (const THCase C : {THCase{-11, 8}, THCase{-7, 5}, THCase{-12, 9}, THCase{-24, 18}, THCase{-2, 2},
                         THCase{-1, 1}, THCase{12, -9}, THCase{0, 0}}) {
    SCOPED_TRACE(C.Height);
    TFont F;
    F.SetHeight(C.Height);
    // Height -2 is the tie: 2 * 72 / 96 is 1.5 and goes away from zero to 2. A positive height
    // gives a negative size.
    EXPECT_EQ(F.Size(), C.Size);
  }
}

TEST(Font, AssignCopiesEverythingAndNotifiesOnce) {
  // Each of the six attributes is set to something other than the default, so one that Assign
  // forgets shows up below.
  TFont Source;
  Source.SetName("Terminal");
  Source.SetHeight(-12);
  Source.SetStyle(FontStyle(fsBold) | FontStyle(fsUnderline));
  Source.SetColor(clSilver);
  Source.SetCharset(255);
  Source.SetPitch(fpFixed);
  TFont Dest;
  int Calls = 0;
  Dest.OnChange = [&](TPersistent*) { ++Calls; };
  Dest.Assign(&Source);
  // Six attributes change but the handler runs once: Assign has to report the copy as a whole and
  // not attribute by attribute.
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Dest.Name(), "Terminal");
  EXPECT_EQ(Dest.Height(), -12);
  EXPECT_EQ(Dest.Style(), FontStyle(fsBold) | FontStyle(fsUnderline));
  EXPECT_EQ(Dest.Color(), clSilver);
  EXPECT_EQ(Dest.Charset(), 255);
  EXPECT_EQ(Dest.Pitch(), fpFixed);
  EXPECT_FALSE(static_cast<bool>(Source.OnChange)) << "the handler is not copied";
}

TEST(Font, AssignFromOtherSourcesFails) {
  TFont F;
  // A plain TPersistent shares no attributes with a font, so the copy fails in both directions,
  // with the class names swapped.
  TPersistent Other;
  EXPECT_THROW_MSG(F.Assign(&Other), EConvertError, "Cannot assign a TPersistent to a TFont");
  EXPECT_THROW_MSG(F.Assign(nullptr), EConvertError, "Cannot assign a nil to a TFont");
  EXPECT_THROW_MSG(Other.Assign(&F), EConvertError, "Cannot assign a TFont to a TPersistent");
}

// ------------------------------------------------------------ resolution and metrics

TEST(Text, FamiliesResolveToInstalledFaces) {
  TFont Caption;
  UseCaptionFont(Caption);
  const TResolvedFont C = ResolveFont(Caption);
  EXPECT_FALSE(C.File.empty());
  // A negative height is the em size in pixels, so -11 resolves to exactly 11.
  EXPECT_DOUBLE_EQ(C.PixelSize, 11.0);
  TFont Label;
  UseLabelFont(Label);
  const TResolvedFont L = ResolveFont(Label);
  EXPECT_FALSE(L.File.empty());
  EXPECT_DOUBLE_EQ(L.PixelSize, 7.0);
  // "Terminal" prefers a monospace face: every glyph advances alike.
  TBitmap B(10, 10);
  TCanvas& Canvas = B.Canvas();
  Canvas.Font().Assign(&Label);
  EXPECT_EQ(Canvas.TextWidth("i"), Canvas.TextWidth("W"));
  EXPECT_EQ(Canvas.TextWidth("1"), Canvas.TextWidth("m"));
  Canvas.Font().Assign(&Caption);
  // The caption family is proportional, which also shows that assigning the font really switched
  // the face.
  EXPECT_LT(Canvas.TextWidth("i"), Canvas.TextWidth("W"));
}

TEST(Text, MetricsArePositiveAndConsistent) {
  TBitmap B(10, 10);
  TCanvas& Canvas = B.Canvas();
  for (auto Use : {UseCaptionFont, UseLabelFont}) {
    Use(Canvas.Font());
    const TTextMetrics M = GetTextMetrics(Canvas.Font());
    // Both helper fonts have a negative height, so its negation is the em size that bounds the
    // cell height from below and, doubled, from above.
    const int Em = -Canvas.Font().Height();
    EXPECT_GT(M.Ascent, 0);
    EXPECT_GT(M.Descent, 0);
    EXPECT_EQ(M.Height, M.Ascent + M.Descent);
    EXPECT_GE(M.Height, Em);
    EXPECT_LE(M.Height, 2 * Em);
    EXPECT_EQ(Canvas.TextHeight("x"), M.Height);
    // An empty text has no width but keeps the full line height, because the height depends on the
    // font alone.
    EXPECT_EQ(Canvas.TextHeight(""), M.Height);
    EXPECT_EQ(Canvas.TextWidth(""), 0);
    EXPECT_GT(Canvas.TextWidth("a"), 0);
    // Widths add up without kerning or fractions, so callers may measure a text in parts. The sum
    // over the label and the split Cyrillic word check the same rule.
    EXPECT_EQ(Canvas.TextWidth("ab"), Canvas.TextWidth("a") + Canvas.TextWidth("b"));
    const std::string Label = "-123.45ms";
    int Sum = 0;
    // Going byte by byte works only because this label is pure ASCII; a multi-byte letter would be
    // torn apart.
    for (char C : Label) Sum += Canvas.TextWidth(std::string(1, C));
    EXPECT_EQ(Canvas.TextWidth(Label), Sum);
    EXPECT_EQ(Canvas.TextWidth("Привет"), Canvas.TextWidth("При") + Canvas.TextWidth("вет"));
  }
}

TEST(Text, PositiveHeightIsTheCellHeight) {
  TFont F;
  F.SetHeight(-11);
  const int Cell = GetTextMetrics(F).Height;
  TFont G;
  // A positive height asks for the whole cell, ascent plus descent. Asking for the cell that an
  // 11-pixel em produced must therefore lead back to about that em; whole-pixel metrics allow a
  // difference of 1.
  G.SetHeight(Cell);
  EXPECT_NEAR(GetTextMetrics(G).Height, Cell, 1);
  EXPECT_LE(ResolveFont(G).PixelSize, 11.0 + 0.5);
}

TEST(Text, FontChangesTakeEffect) {
  TBitmap B(10, 10);
  TCanvas& Canvas = B.Canvas();
  Canvas.Font().SetSize(8);
  const int Small = Canvas.TextHeight("x");
  const int SmallW = Canvas.TextWidth("Hello");
  Canvas.Font().SetSize(20);
  EXPECT_GT(Canvas.TextHeight("x"), Small);
  EXPECT_GT(Canvas.TextWidth("Hello"), SmallW);
  // Going back to the first size must give the first metrics again, so nothing measured at size 20
  // may stick.
  Canvas.Font().SetSize(8);
  EXPECT_EQ(Canvas.TextHeight("x"), Small);
  Canvas.Font().SetStyle(FontStyle(fsBold));
  // Bold may widen the text or leave it as it was, so only a narrower result is wrong.
  EXPECT_GE(Canvas.TextWidth("Hello"), SmallW);
}

TEST(Text, SyntheticStylesWhenTheFaceLacksThem) {
  // The ExtraLight face is the only one of its family name: bold and italic
  // have to be synthesised.
  TFont F;
  F.SetName("DejaVu Sans Light");
  F.SetSize(12);
  const TResolvedFont Plain = ResolveFont(F);
  // fonts-dejavu-extra (installed by scripts/setup) brings that face.
  ASSERT_TRUE(Plain.Family.find("Light") != std::string::npos ||
              Plain.File.find("ExtraLight") != std::string::npos)
      << "no light-only face found: " << Plain.File;
  EXPECT_FALSE(Plain.SyntheticBold);
  F.SetStyle(FontStyle(fsBold) | FontStyle(fsItalic));
  const TResolvedFont Styled = ResolveFont(F);
  // The font search may answer the styled request with another face that has the styles. Synthesis
  // is demanded only if the same file came back.
  if (Styled.File == Plain.File) {
    EXPECT_TRUE(Styled.SyntheticBold);
    EXPECT_TRUE(Styled.SyntheticItalic);
  }
  // A family with real bold and oblique faces needs no synthesis.
  TFont Real;
  Real.SetName("DejaVu Sans");
  Real.SetStyle(FontStyle(fsBold) | FontStyle(fsItalic));
  const TResolvedFont R = ResolveFont(Real);
  // Checked only if the family is really there, since a substitute could lack the styles.
  if (R.Family == "DejaVu Sans") {
    EXPECT_FALSE(R.SyntheticBold) << R.File;
    EXPECT_FALSE(R.SyntheticItalic) << R.File;
  }
  // Either way it draws.
  TBitmap B(100, 30);
  FillAll(B, clBlack);
  B.Canvas().Font().Assign(&F);
  B.Canvas().Font().SetColor(clWhite);
  B.Canvas().Brush().Style = bsClear;
  const auto Before = Pixels(B);
  B.Canvas().TextOut(2, 2, "Bold");
  EXPECT_GT(Diff(B, Before, Rect(0, 0, 100, 30)).Changed, 0);
}

// ------------------------------------------------------------ drawing

TEST(Text, ClearBrushChangesOnlyGlyphPixels) {
  TBitmap B(120, 40);
  TCanvas& Canvas = B.Canvas();
  UseCaptionFont(Canvas.Font());
  Canvas.Brush().Style = bsClear;
  FillAll(B, clBlack);
  const auto Before = Pixels(B);
  Canvas.TextOut(5, 6, "Quorvadel 1.5");
  // The cell is built from the canvas's own measurements, so this test also ties drawing to
  // measuring.
  const TRect Cell = Rect(5, 6, 5 + Canvas.TextWidth("Quorvadel 1.5"), 6 + Canvas.TextHeight("Q"));
  const TDiff D = Diff(B, Before, Cell);
  EXPECT_GT(D.Changed, 20);
  EXPECT_EQ(D.Outside, 0);
  EXPECT_LT(D.Changed, Cell.Width() * Cell.Height() / 2) << "the cell must not be filled";
  // White text on black: every changed pixel is a grey level (anti-aliased) or white.
  int Full = 0;
  for (std::int32_t Y = 0; Y < B.Height(); ++Y) {
    for (std::int32_t X = 0; X < B.Width(); ++X) {
      const TColor C = B.GetPixel(X, Y);
      // White ink on black mixes all three channels alike, so any tint would mean that channels
      // are blended differently.
      EXPECT_EQ(GetRValue(C), GetGValue(C));
      EXPECT_EQ(GetGValue(C), GetBValue(C));
      EXPECT_EQ(B.ScanLine(Y)[X] >> 24, 0xFFu) << "alpha stays opaque";
      // Counts fully covered pixels; some must exist, or the text would look washed out.
      if (C == clWhite) ++Full;
    }
  }
  EXPECT_GT(Full, 10);
  // The same text drawn on a different background changes the same pixels.
  TBitmap B2(120, 40);
  FillAll(B2, clNavy);
  const auto Before2 = Pixels(B2);
  B2.Canvas().Font().Assign(&Canvas.Font());
  B2.Canvas().Brush().Style = bsClear;
  B2.Canvas().TextOut(5, 6, "Quorvadel 1.5");
  // Which pixels change depends on the glyph coverage alone, so the count must be the same on navy
  // as on black.
  EXPECT_EQ(Diff(B2, Before2, Cell).Changed, D.Changed);
}

TEST(Text, BlendingIsExact) {
  // White on black gives each pixel's coverage; a colour over a varied
  // background must then be round((colour * c + background * (255 - c)) / 255).
  const std::string Text = "B l e n d 0 1 2 3 Ж Я";  // spaced: no glyph overlaps another
  // Serves as the mask: white over black leaves the coverage itself, 0 to 255, in each channel.
  TBitmap Cover(200, 20);
  FillAll(Cover, clBlack);
  UseCaptionFont(Cover.Canvas().Font());
  Cover.Canvas().Brush().Style = bsClear;
  Cover.Canvas().TextOut(3, 3, Text);
  TBitmap B(200, 20);
  for (std::int32_t Y = 0; Y < B.Height(); ++Y) {
    // A background that differs from pixel to pixel, so reading the wrong neighbour or using one
    // background for all would show.
    for (std::int32_t X = 0; X < B.Width(); ++X) B.ScanLine(Y)[X] = ColorToPixel(RGB(X * 2, Y * 12, 255 - X));
  }
  const auto Background = Pixels(B);
  const TColor Ink = RGB(250, 100, 7);
  UseCaptionFont(B.Canvas().Font());
  B.Canvas().Font().SetColor(Ink);
  B.Canvas().Brush().Style = bsClear;
  B.Canvas().TextOut(3, 3, Text);
  int Partial = 0;
  for (std::int32_t Y = 0; Y < B.Height(); ++Y) {
    for (std::int32_t X = 0; X < B.Width(); ++X) {
      // The mask is grey, so the red channel is enough to get the coverage.
      const int C = GetRValue(Cover.GetPixel(X, Y));
      if (C != 0 && C != 255) ++Partial;
      const TColor Bk = PixelToColor(Background[static_cast<std::size_t>(Y) * B.Width() + X]);
      // Adding 127 before the division rounds to the nearest value. Ink 250 over 0 at coverage
      // 128: 32000 + 127 is 32127, divided by 255 gives 125, and the exact value is 125.49.
      const auto Mix = [&](int F, int G) { return (F * C + G * (255 - C) + 127) / 255; };
      const TColor Want = RGB(Mix(GetRValue(Ink), GetRValue(Bk)), Mix(GetGValue(Ink), GetGValue(Bk)),
                              Mix(GetBValue(Ink), GetBValue(Bk)));
      ASSERT_EQ(B.GetPixel(X, Y), Want) << X << "," << Y << " coverage " << C;
    }
  }
  // With only 0 and 255 in the mask the formula would hardly be tested, so a fair number of partly
  // covered pixels is required.
  EXPECT_GT(Partial, 20);
}

TEST(Text, TextOutWithSolidBrushFillsTheCell) {
  TBitmap B(100, 30);
  // Neither the blue fill nor the white glyphs can produce this colour, so each pixel of the cell
  // must count as changed.
  FillAll(B, Sentinel);
  TCanvas& Canvas = B.Canvas();
  UseLabelFont(Canvas.Font());
  Canvas.Brush().Style = bsSolid;
  Canvas.Brush().Color = clBlue;
  const auto Before = Pixels(B);
  Canvas.TextOut(3, 4, "abc 123");
  const TRect Cell = Rect(3, 4, 3 + Canvas.TextWidth("abc 123"), 4 + Canvas.TextHeight("a"));
  const TDiff D = Diff(B, Before, Cell);
  EXPECT_EQ(D.Outside, 0);
  EXPECT_EQ(D.Changed, Cell.Width() * Cell.Height());
  EXPECT_EQ(Canvas.PenPos(), Point(Cell.Right, 4)) << "TextOut moves the pen to the end of the text";
}

TEST(Text, TextRectNeverPaintsOutsideItsRectangle) {
  TBitmap B(80, 50);
  TCanvas& Canvas = B.Canvas();
  // Besides ordinary ones: a strip one pixel wide, two that reach beyond the bitmap, one with no
  // width, and one with its corners swapped. The last two contain no point, so nothing at all may
  // be painted for them.
  const std::vector<TRect> Rects = {Rect(10, 10, 40, 20), Rect(0, 0, 5, 5),   Rect(30, 5, 31, 45),
                                    Rect(-20, -20, 15, 12), Rect(70, 40, 200, 200), Rect(20, 20, 20, 30),
                                    Rect(40, 30, 10, 10)};
  const std::vector<TPoint> Origins = {Point(8, 7), Point(12, 12), Point(-3, -2), Point(25, 15), Point(60, 38)};
  for (auto Use : {UseCaptionFont, UseLabelFont}) {
    for (TBrushStyle Brush : {bsClear, bsSolid}) {
      for (const TRect& R : Rects) {
        for (const TPoint& O : Origins) {
          Use(Canvas.Font());
          // Adds both lines on top of the style just reset, because they run along the whole text
          // and must be clipped like the glyphs.
          Canvas.Font().SetStyle(Canvas.Font().Style() | FontStyle(fsUnderline) | FontStyle(fsStrikeOut));
          Canvas.Brush().Style = Brush;
          Canvas.Brush().Color = clYellow;
          // The bitmap is shared by all combinations, so it is refilled before each one.
          FillAll(B, Sentinel);
          const auto Before = Pixels(B);
          Canvas.TextRect(R, O.X, O.Y, "Wg|Ж123 МЫ");
          const TDiff D = Diff(B, Before, R);
          EXPECT_EQ(D.Outside, 0) << "R " << R.Left << "," << R.Top << "," << R.Right << "," << R.Bottom
                                  << " at " << O.X << "," << O.Y;
        }
      }
    }
  }
}

TEST(Text, TextRectWithSolidBrushFillsExactlyR) {
  TBitmap B(60, 40);
  TCanvas& Canvas = B.Canvas();
  UseCaptionFont(Canvas.Font());
  Canvas.Brush().Style = bsSolid;
  Canvas.Brush().Color = clMaroon;
  for (const TRect& R : {Rect(5, 5, 30, 20), Rect(-10, -10, 10, 10), Rect(50, 30, 90, 90)}) {
    FillAll(B, Sentinel);
    const auto Before = Pixels(B);
    // With an empty text the solid brush still has to fill the whole rectangle, cut off only by
    // the bitmap's edges.
    Canvas.TextRect(R, R.Left + 1, R.Top + 1, "");
    for (std::int32_t Y = 0; Y < B.Height(); ++Y) {
      for (std::int32_t X = 0; X < B.Width(); ++X) {
        EXPECT_EQ(B.GetPixel(X, Y), PtInRect(R, Point(X, Y)) ? clMaroon : Sentinel) << X << "," << Y;
      }
    }
    // With text: R is filled, the glyphs go over the fill, nothing outside.
    FillAll(B, Sentinel);
    // Starts 3 pixels left of the rectangle and is far too long for it, so glyphs are cut at both
    // sides.
    Canvas.TextRect(R, R.Left - 3, R.Top + 2, "Text over the edge");
    int Brush = 0;
    for (std::int32_t Y = 0; Y < B.Height(); ++Y) {
      for (std::int32_t X = 0; X < B.Width(); ++X) {
        const TColor C = B.GetPixel(X, Y);
        if (!PtInRect(R, Point(X, Y))) {
          EXPECT_EQ(C, Sentinel);
        } else {
          // Inside, each pixel is fill or ink or a mix of both; the old background may not shine
          // through anywhere.
          EXPECT_NE(C, Sentinel);
          if (C == clMaroon) ++Brush;
        }
      }
    }
    EXPECT_GT(Brush, 0);
  }
}

TEST(Text, DrawingAgainDoesNotRasteriseAgain) {
  TBitmap B(200, 40);
  TCanvas& Canvas = B.Canvas();
  UseLabelFont(Canvas.Font());
  Canvas.Brush().Style = bsClear;
  const std::vector<std::string> Labels = {"-0.5ms", "0ms", "0.5ms", "1ms", "1.5E9", "Зона"};
  // The first round puts each glyph of these labels into the cache; the count taken after it is
  // the mark for all later rounds.
  for (const auto& L : Labels) Canvas.TextRect(Rect(0, 0, 200, 40), 2, 2, L);
  const std::uint64_t First = GlyphRasterizationCount();
  for (int Round = 0; Round < 3; ++Round) {
    for (const auto& L : Labels) {
      Canvas.TextRect(Rect(0, 0, 200, 40), 2, 2, L);
      // Draws at another place and through another method, so a cached glyph must not depend on
      // the position or the clip.
      Canvas.TextOut(10, 20, L);
      EXPECT_GT(Canvas.TextWidth(L), 0);
    }
  }
  EXPECT_EQ(GlyphRasterizationCount(), First);
  // A fresh font with the same attributes shares the cache.
  TFont Copy;
  UseLabelFont(Copy);
  // The cache has to go by the attributes of the font and not by the object, or this new font
  // would rasterise its glyphs again.
  EXPECT_GT(MeasureText(Copy, "0.5ms"), 0);
  EXPECT_EQ(GlyphRasterizationCount(), First);
  // A new character is rasterised once.
  Canvas.TextOut(0, 0, "#");
  EXPECT_EQ(GlyphRasterizationCount(), First + 1);
  Canvas.TextOut(0, 0, "##");
  EXPECT_EQ(GlyphRasterizationCount(), First + 1);
}

TEST(Text, DroppedCachesAreRebuilt) {
  TBitmap B(80, 30);
  TCanvas& Canvas = B.Canvas();
  UseLabelFont(Canvas.Font());
  // A font outside the canvas that was used before the caches are dropped, to check that what it
  // keeps from them doesn't go stale.
  TFont Kept;
  UseCaptionFont(Kept);
  const int LabelWidth = Canvas.TextWidth("0.5ms");
  const int KeptWidth = MeasureText(Kept, "Caption");
  ClearTextCaches();
  // Taken after the caches are cleared, so an increase can come only from glyphs made again below.
  const std::uint64_t Before = GlyphRasterizationCount();
  EXPECT_EQ(Canvas.TextWidth("0.5ms"), LabelWidth);
  EXPECT_EQ(MeasureText(Kept, "Caption"), KeptWidth);
  Canvas.TextRect(Rect(0, 0, 80, 30), 1, 1, "0.5ms");
  EXPECT_GT(GlyphRasterizationCount(), Before) << "the glyphs are made anew";
  // Many sizes overflow the cache bounds, which drops everything on the way;
  // fonts resolved before must still work afterwards.
  TFont Other;
  for (int H = 1; H <= 300; ++H) {
    Other.SetHeight(-H);
    // At a height of one pixel an advance may round to 0, so only a negative width would be wrong.
    EXPECT_GE(MeasureText(Other, "x"), 0);
  }
  // The loop has pushed many other sizes through the caches; the fonts resolved earlier must still
  // measure the same.
  EXPECT_EQ(Canvas.TextWidth("0.5ms"), LabelWidth);
  EXPECT_EQ(MeasureText(Kept, "Caption"), KeptWidth);
  Canvas.TextRect(Rect(0, 0, 80, 30), 1, 1, "0.5ms");
}

TEST(Text, CyrillicRenders) {
  TBitmap B(150, 30);
  TCanvas& Canvas = B.Canvas();
  UseCaptionFont(Canvas.Font());
  Canvas.Brush().Style = bsClear;
  FillAll(B, clBlack);
  const auto Before = Pixels(B);
  const std::string Text = "Привет, мир ЖЩЮЯ";
  Canvas.TextOut(2, 2, Text);
  const TDiff D = Diff(B, Before, Rect(0, 0, 150, 30));
  EXPECT_GT(D.Changed, 50);
  // Real glyphs, not the missing-glyph box: different letters differ.
  TBitmap Z(20, 20);
  TBitmap Y(20, 20);
  for (TBitmap* P : {&Z, &Y}) {
    FillAll(*P, clBlack);
    P->Canvas().Font().Assign(&Canvas.Font());
    P->Canvas().Brush().Style = bsClear;
  }
  Z.Canvas().TextOut(1, 1, "Ж");
  Y.Canvas().TextOut(1, 1, "Я");
  // If the face had no Cyrillic, both letters would come out as the same box and the two bitmaps
  // would match.
  EXPECT_NE(Pixels(Z), Pixels(Y));
  EXPECT_NE(Canvas.TextWidth("Ж"), 0);
}

TEST(Text, CharactersNoFaceHasShareOneMissingGlyph) {
  // Thousands of different code points no installed face has (plane 5 is
  // unassigned): no fallback search each, one missing-glyph box for all.
  TBitmap B(300, 30);
  TCanvas& Canvas = B.Canvas();
  UseCaptionFont(Canvas.Font());
  Canvas.Brush().Style = bsClear;
  std::string Text;
  for (char32_t C = 0x50000; C < 0x50000 + 3000; ++C) {
    // Encodes the code point by hand into four bytes of 18, 12, 6 and 0 bits shifted out: 0x50000
    // becomes F1 90 80 80. Each character takes four bytes, so offsets that are multiples of 4 hit
    // whole characters.
    Text += static_cast<char>(0xF0 | (C >> 18));
    Text += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    Text += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Text += static_cast<char>(0x80 | (C & 0x3F));
  }
  // The counters run on through the whole program, so only the differences between two readings
  // mean anything.
  const TTextWorkCounts Before = TextWorkCounts();
  const int One = Canvas.TextWidth(Text.substr(0, 4));
  EXPECT_GT(One, 0);
  EXPECT_EQ(Canvas.TextWidth(Text), 3000 * One);
  Canvas.TextOut(2, 2, Text);
  const TTextWorkCounts After = TextWorkCounts();
  // A small bound against 3000 different characters: the search for a fallback face must not be
  // repeated for each of them.
  EXPECT_LE(After.FallbackSearches - Before.FallbackSearches, 10u);
  // Zero is allowed as well, because an earlier test may have left the missing-glyph box in the
  // cache.
  EXPECT_LE(After.Rasterised - Before.Rasterised, 1u);
  // And each of them is drawn as that box.
  TBitmap Z(20, 30);
  TBitmap Y(20, 30);
  for (TBitmap* P : {&Z, &Y}) {
    FillAll(*P, clBlack);
    P->Canvas().Font().Assign(&Canvas.Font());
    P->Canvas().Brush().Style = bsClear;
  }
  Z.Canvas().TextOut(1, 1, Text.substr(0, 4));
  // Byte 4000 is the start of character number 1000, counted from 0, so two quite different code
  // points are compared.
  Y.Canvas().TextOut(1, 1, Text.substr(4000, 4));
  EXPECT_EQ(Pixels(Z), Pixels(Y));
  // Rules out that the two bitmaps match just because both stayed black.
  EXPECT_NE(Pixels(Z), std::vector<std::uint32_t>(20 * 30, ColorToPixel(clBlack)));
}

TEST(Text, DecodeUTF8) {
  struct TCase {
    // A string and not a character pointer, because one case contains a zero byte and needs its
    // length given.
    std::string Bytes;
    std::u32string Codes;
  };
  const std::vector<TCase> Cases = {
      {"abc", U"abc"},
      {"\xC3\xA9", U"\u00E9"},
      {"\xD0\x9F\xD1\x80", U"\u041F\u0440"},
      {"\xE2\x82\xAC", U"\u20AC"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
      {"\xC3", U"\uFFFD"},                               // truncated at the end
      {"\xE2\x82", U"\uFFFD"},                           // truncated, one maximal subpart
      {"\xE2\x82" "a", U"\uFFFDa"},                      // truncated before ASCII
      {"\x80", U"\uFFFD"},                               // lone continuation
      {"\xBF\x80", U"\uFFFD\uFFFD"},
      {"\xC0\xAF", U"\uFFFD\uFFFD"},                     // overlong
      {"\xC1\xBF", U"\uFFFD\uFFFD"},
      {"\xE0\x80\x80", U"\uFFFD\uFFFD\uFFFD"},           // overlong three-byte
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},           // surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
      {"\xF5\x80", U"\uFFFD\uFFFD"},
      {"\xFF\xFE", U"\uFFFD\uFFFD"},
      {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::PrintToString(C.Bytes));
    std::u32string Got;
    // DecodeUTF8 moves Pos on by itself, by as many bytes as it used, so the loop has no step of
    // its own.
    for (std::size_t Pos = 0; Pos < C.Bytes.size();) {
      const std::size_t Was = Pos;
      Got.push_back(DecodeUTF8(C.Bytes, Pos));
      // Bad bytes have to move the position too; without progress the loop would never end. ASSERT
      // leaves the test in that case.
      ASSERT_GT(Pos, Was);
      ASSERT_LE(Pos, C.Bytes.size());
    }
    EXPECT_EQ(Got, C.Codes);
  }
}

TEST(Text, InvalidUTF8IsSafe) {
  TBitmap B(100, 30);
  TCanvas& Canvas = B.Canvas();
  UseCaptionFont(Canvas.Font());
  const int Replacement = Canvas.TextWidth("\xEF\xBF\xBD");
  EXPECT_GT(Replacement, 0);
  // A single lead byte without its continuation measures like the replacement character, whose own
  // encoding was measured above.
  EXPECT_EQ(Canvas.TextWidth("\xC3"), Replacement);
  // Neither byte can start a sequence, so each gives a replacement of its own, while the cut-off
  // pair on the next line gives just one.
  EXPECT_EQ(Canvas.TextWidth("\xFF\xFE"), 2 * Replacement);
  EXPECT_EQ(Canvas.TextWidth("a\xE2\x82"), Canvas.TextWidth("a") + Replacement);
  // Every prefix of a multi-byte string, drawn from a buffer with nothing
  // after it (ASan catches an over-read).
  const std::string Text = "Ж€😀\xF0\x9F";
  for (std::size_t N = 0; N <= Text.size(); ++N) {
    // The copy holds exactly N bytes on the heap. Cuts fall inside the two-, three- and four-byte
    // letters as well as between them, and N = 0 draws an empty text.
    std::vector<char> Exact(Text.begin(), Text.begin() + static_cast<std::ptrdiff_t>(N));
    const std::string_view View(Exact.data(), Exact.size());
    Canvas.Brush().Style = bsClear;
    Canvas.TextOut(1, 1, View);
    Canvas.TextRect(Rect(0, 0, 50, 20), 1, 1, View);
    EXPECT_GE(Canvas.TextWidth(View), 0);
  }
}

TEST(Text, FarOutCoordinatesAreSafe) {
  TBitmap B(40, 20);
  TCanvas& Canvas = B.Canvas();
  UseCaptionFont(Canvas.Font());
  Canvas.Font().SetStyle(FontStyle(fsUnderline) | FontStyle(fsStrikeOut));
  // Positions near both ends of the 32-bit range, where adding a text width or a cell height would
  // overflow, and some that are merely far outside.
  const std::vector<std::int32_t> Far = {INT32_MIN, INT32_MIN + 1, -1000000, -50, 1000000, INT32_MAX - 1,
                                         INT32_MAX};
  for (TBrushStyle Brush : {bsClear, bsSolid}) {
    Canvas.Brush().Style = Brush;
    for (std::int32_t X : Far) {
      for (std::int32_t Y : Far) {
        FillAll(B, Sentinel);
        const auto Before = Pixels(B);
        Canvas.TextOut(X, Y, "Far away");
        Canvas.TextRect(Rect(X, Y, INT32_MAX, INT32_MAX), X, Y, "Far away");
        Canvas.TextRect(Rect(INT32_MIN, INT32_MIN, X, Y), X, Y, "Far away");
        Canvas.TextRect(Rect(0, 0, 40, 20), X, Y, "Far away");
        // Checked only for the clear brush: with a solid one some of these rectangles cover the
        // bitmap and are rightly filled.
        if (Brush == bsClear) {
          EXPECT_EQ(Diff(B, Before, Rect(0, 0, 0, 0)).Changed, 0) << X << "," << Y;
        }
      }
    }
    // The width of this rectangle doesn't fit 32 bits, so it may not be computed as Right - Left
    // in that type.
    Canvas.TextRect(Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), 1, 1, "all");
  }
  // Text that starts far left and runs into the bitmap still draws its tail.
  Canvas.Brush().Style = bsClear;
  Canvas.Font().SetStyle(0);
  FillAll(B, clBlack);
  const auto Before = Pixels(B);
  const std::string Long(200, 'W');
  // The start is chosen so that the 200 letters end at x = 5; the extra letter after them is what
  // falls into the bitmap.
  Canvas.TextOut(5 - Canvas.TextWidth(Long), 2, Long + "W");
  EXPECT_GT(Diff(B, Before, Rect(0, 0, 40, 20)).Changed, 0);
  EXPECT_EQ(Canvas.PenPos().X, 5 + Canvas.TextWidth("W"));
  Canvas.TextOut(INT32_MAX - 2, 0, "abc");
  // The pen stops at the largest coordinate instead of wrapping round to a negative one.
  EXPECT_EQ(Canvas.PenPos(), Point(INT32_MAX, 0));
}

TEST(Text, ClippedLongTextIsTheWindowOfItsWholeDrawing) {
  // Long texts skip what lies left of the clip and stop past its right edge;
  // each window must still be exactly that part of the whole drawing, with
  // underline and strikeout running on as for the whole text, and the ink
  // rectangle must hold exactly the pixels that changed.
  std::string Text;
  // Pure ASCII first (skipped in blocks), then only f (every block ends in
  // a glyph that overhangs its advance), then mixed with two-byte letters.
  std::string Mixed;
  for (int I = 0; I < 150; ++I) Text += "Wj fff 0.5 mV ";
  Text += std::string(400, 'f');
  for (int I = 0; I < 150; ++I) Mixed += "Wj f\xC3\xBF \xD0\x96\xD1\x89 0.5 ";
  Text += Mixed;
  struct TFontCase {
    const char* Name;
    int Height;
    TFontStyles Style;
  };
  const TFontCase Fonts[] = {
      {"Terminal", -7, 0},
      {"MS Sans Serif", -11, FontStyle(fsBold) | FontStyle(fsItalic)},
      {"Times New Roman", -16, FontStyle(fsItalic) | FontStyle(fsUnderline) | FontStyle(fsStrikeOut)},
  };
  for (const TFontCase& F : Fonts) {
    SCOPED_TRACE(F.Name);
    TFont Font;
    Font.SetName(F.Name);
    Font.SetHeight(F.Height);
    Font.SetStyle(F.Style);
    Font.SetColor(clWhite);
    const std::int32_t W = MeasureText(Font, Text);
    // The text is drawn at y = 4, so the 8 extra rows leave 4 above and 4 below for ink that
    // leaves the cell.
    const std::int32_t H = GetTextMetrics(Font).Height + 8;
    constexpr std::int32_t Margin = 20;
    // The reference drawing. The margins on both sides take up glyphs that reach beyond the start
    // or the end of the text.
    TBitmap Whole(W + 2 * Margin, H);
    FillAll(Whole, clBlack);
    Whole.Canvas().Font().Assign(&Font);
    Whole.Canvas().Brush().Style = bsClear;
    Whole.Canvas().TextOut(Margin, 4, Text);
    constexpr std::int32_t Window = 60;
    // The ends, and every offset of a stretch in each part, so that
    // overhanging glyphs (italic f and j) meet each edge of the window.
    const std::int32_t MixedW = MeasureText(Font, Mixed);
    const std::int32_t FW = MeasureText(Font, std::string(400, 'f'));
    // The beginning, a place just after it, and two windows at the end; the last one stops exactly
    // at the right edge of the reference bitmap.
    std::vector<std::int32_t> Offsets = {0, 7, W - 30, W + 2 * Margin - Window};
    for (std::int32_t Off = 0; Off < 48; ++Off) {
      Offsets.push_back(W / 8 + Off);
      // The run of f ends where the mixed part begins, so this lands in its middle. The 48
      // neighbouring offsets put the window's edges at each pixel of some glyphs.
      Offsets.push_back(W - MixedW - FW / 2 + Off);
      Offsets.push_back(W - MixedW / 2 + Off);
    }
    for (const std::int32_t Off : Offsets) {
      SCOPED_TRACE(Off);
      for (const bool Clipped : {false, true}) {
        // TextOut into a window-sized bitmap, or TextRect with a narrower clip.
        const TRect Clip = Clipped ? Rect(7, 3, Window - 7, H - 2) : Rect(0, 0, Window, H);
        TBitmap Part(Window, H);
        FillAll(Part, clBlack);
        Part.Canvas().Font().Assign(&Font);
        Part.Canvas().Brush().Style = bsClear;
        const std::uint64_t Visited = TextWorkCounts().GlyphsVisited;
        // Moves the text left by Off, so column X of the window corresponds to column Off + X of
        // the whole drawing.
        const TRect Ink = Clipped ? Part.Canvas().TextRect(Clip, Margin - Off, 4, Text)
                                  : Part.Canvas().TextOut(Margin - Off, 4, Text);
        // The text has thousands of characters, so a bound of 30 holds only if those left and
        // right of the window are skipped and not merely clipped.
        EXPECT_LE(TextWorkCounts().GlyphsVisited - Visited, 30u) << "only glyphs near the window";
        TRect Changed;
        for (std::int32_t Y = 0; Y < H; ++Y) {
          for (std::int32_t X = 0; X < Window; ++X) {
            const TColor Want = PtInRect(Clip, Point(X, Y)) ? Whole.GetPixel(Off + X, Y) : clBlack;
            ASSERT_EQ(Part.GetPixel(X, Y), Want) << X << "," << Y;
            if (Want == clBlack) continue;
            // The rectangle starts out empty, so the first changed pixel replaces it; joining with
            // the empty one would wrongly pull in the corner at 0, 0.
            if (Changed.Left >= Changed.Right) Changed = Rect(X, Y, X + 1, Y + 1);
            Changed = Rect(std::min(Changed.Left, X), std::min(Changed.Top, Y), std::max(Changed.Right, X + 1),
                           std::max(Changed.Bottom, Y + 1));
          }
        }
        // The returned rectangle must be tight, neither too large nor too small. If no pixel
        // changed, it has to equal an empty TRect.
        EXPECT_EQ(Ink, Changed);
      }
    }
  }
}

TEST(Text, UnderlineAndStrikeOutAreLinesInsideTheCell) {
  TBitmap B(100, 30);
  TCanvas& Canvas = B.Canvas();
  UseCaptionFont(Canvas.Font());
  Canvas.Brush().Style = bsClear;
  const std::string Text = "ab cd";
  const int W = Canvas.TextWidth(Text);
  const int H = Canvas.TextHeight(Text);
  FillAll(B, clBlack);
  Canvas.TextOut(4, 4, Text);
  // The same text without lines is the basis of comparison, so the difference below consists of
  // the line alone.
  const auto Plain = Pixels(B);
  for (TFontStyle S : {fsUnderline, fsStrikeOut}) {
    SCOPED_TRACE(static_cast<int>(S));
    // Keeps bold as in the plain drawing; otherwise the glyphs would differ too and blur the
    // comparison.
    Canvas.Font().SetStyle(FontStyle(fsBold) | FontStyle(S));
    FillAll(B, clBlack);
    Canvas.TextOut(4, 4, Text);
    const TDiff D = Diff(B, Plain, Rect(4, 4, 4 + W, 4 + H));
    EXPECT_EQ(D.Outside, 0);
    // A full-width row of text colour.
    bool Row = false;
    for (std::int32_t Y = 4; Y < 4 + H && !Row; ++Y) {
      bool All = true;
      // The text contains a space, so glyphs alone can't fill a row from end to end; only a line
      // that runs on through the gap can.
      for (std::int32_t X = 4; X < 4 + W; ++X) All = All && B.GetPixel(X, Y) == clWhite;
      Row = All;
    }
    EXPECT_TRUE(Row);
  }
}

TEST(Text, SystemColoursResolve) {
  TBitmap B(60, 20);
  TCanvas& Canvas = B.Canvas();
  Canvas.Font().SetColor(clWindowText);
  Canvas.Brush().Style = bsSolid;
  Canvas.Brush().Color = clWindow;
  FillAll(B, Sentinel);
  Canvas.TextRect(Rect(0, 0, 60, 20), 1, 1, "HIL");
  // The text starts at (1, 1), so the corner pixel shows the fill, which must have the colour the
  // system constant stands for.
  EXPECT_EQ(B.GetPixel(0, 0), ColorToRGB(clWindow));
  // Black text (clWindowText) on white: the stems come out dark.
  bool Dark = false;
  for (std::int32_t Y = 0; Y < 20; ++Y) {
    for (std::int32_t X = 0; X < 60; ++X) {
      const TColor C = B.GetPixel(X, Y);
      // Thin stems may be partly covered and then are not pure black, so a dark grey below 0x50 in
      // all channels is enough.
      Dark = Dark || (GetRValue(C) < 0x50 && GetGValue(C) < 0x50 && GetBValue(C) < 0x50);
    }
  }
  EXPECT_TRUE(Dark);
}

// The four-at-a-time blend against the one-at-a-time reference: random
// opaque pixels, coverage with runs of 0 and 255 and everything between,
// rows of every length up to 40 at every alignment.
TEST(TextBlend, RowEqualsThePlainBlend) {
  // A fixed seed, so a failing round comes up again in the next run.
  std::mt19937 Rng(20261215);
  std::uniform_int_distribution<int> Byte(0, 255);
  std::uniform_int_distribution<int> Kind(0, 3);
  for (int Round = 0; Round < 20000; ++Round) {
    // Lengths 0 to 40 and offsets 0 to 6. As 41 and 7 have no common factor, each pair comes up
    // once in 287 rounds, about 70 times in all.
    const int N = Round % 41;
    const int Offset = Round % 7;
    std::vector<std::uint32_t> Fast(static_cast<std::size_t>(N + Offset));
    std::vector<std::uint8_t> Cover(Fast.size());
    for (std::size_t I = 0; I < Fast.size(); ++I) {
      Fast[I] = 0xFF000000u | (static_cast<std::uint32_t>(Byte(Rng)) << 16) |
                (static_cast<std::uint32_t>(Byte(Rng)) << 8) | static_cast<std::uint32_t>(Byte(Rng));
      const int K = Kind(Rng);
      // A quarter of the pixels is surely uncovered, a quarter fully covered and the rest random,
      // so the two extremes meet partial values within one group of four.
      Cover[I] = static_cast<std::uint8_t>(K == 0 ? 0 : K == 1 ? 255 : Byte(Rng));
    }
    // Copied before the blend, so both versions start from the same pixels.
    std::vector<std::uint32_t> Plain = Fast;
    const std::uint32_t Color = 0xFF000000u | static_cast<std::uint32_t>(Rng() & 0xFFFFFFu);
    detail::BlendRow(Fast.data() + Offset, Cover.data() + Offset, N, Color);
    detail::BlendRowPlain(Plain.data() + Offset, Cover.data() + Offset, N, Color);
    // Compares the whole vectors, including the pixels before the offset, which neither version
    // may touch.
    ASSERT_EQ(Fast, Plain) << "round " << Round;
  }
}
