// The channel legend: its layout (pure), its pixels on a small panel (the
// box over the data, a swatch per channel, hollow when hidden), its pixels
// kept while the feed slides under it, and clicks on its entries, which
// toggle a channel without starting a pan.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "chart/FeedFixture.hpp"
#include "chart/PanelFixture.hpp"
#include "chart/Scope.hpp"
#include "chart/detail/Legend.hpp"

using namespace quorvadel;
using namespace quorvadel::testing;

namespace {

// --------------------------------------------------------------- layout

struct TLayoutCase {
  const char* Name;
  TDataOrientation O;
  std::vector<std::int32_t> Widths;
  std::int32_t TextHeight;
  TRect Area;
  TRect Box;           // expected; empty when no legend fits
  std::size_t Entries;
};

class LegendLayout : public ::testing::TestWithParam<TLayoutCase> {};

// Rows are TextHeight + 1 high, the swatch 3 less; outline, padding 3.
TEST_P(LegendLayout, BoxAndRows) {
  const TLayoutCase& C = GetParam();
  const detail::TLegendLayout L = detail::LayoutLegend(C.Area, C.O, C.Widths, C.TextHeight);
  ASSERT_EQ(L.Entries.size(), C.Entries);
  if (C.Entries == 0) return;
  EXPECT_EQ(L.Box.Left, C.Box.Left);
  EXPECT_EQ(L.Box.Top, C.Box.Top);
  EXPECT_EQ(L.Box.Right, C.Box.Right);
  EXPECT_EQ(L.Box.Bottom, C.Box.Bottom);
  for (std::size_t K = 0; K < L.Entries.size(); ++K) {
    const detail::TLegendEntry& E = L.Entries[K];
    const auto RowH = C.TextHeight + 1;
    EXPECT_EQ(E.Row.Top, C.Box.Top + 4 + static_cast<std::int32_t>(K) * RowH) << "row " << K;
    EXPECT_EQ(E.Row.Bottom - E.Row.Top, RowH);
    EXPECT_EQ(E.Swatch.Left, C.Box.Left + 4);
    EXPECT_EQ(E.Swatch.Right - E.Swatch.Left, RowH - 3);
    EXPECT_EQ(E.Text.X, E.Swatch.Right + 3);
    EXPECT_LE(E.Row.Right, C.Box.Right - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LegendLayout,
    ::testing::Values(
        // 1 + 3 + 6 + 3 + 30 + 3 + 1 = 47 wide; 2 + 6 + 2 x 9 = 26 high.
        TLayoutCase{"TopLeftLeftToRight", doLeftToRight, {20, 30}, 8, Rect(10, 20, 110, 80), Rect(10, 20, 57, 46), 2},
        TLayoutCase{"BottomLeftTopToBottom", doTopToBottom, {20, 30}, 8, Rect(10, 20, 110, 80), Rect(10, 54, 57, 80), 2},
        // Room for two rows of four: 2 + 6 + 2 x 9 = 26 <= 30 < 35.
        TLayoutCase{"RowsThatDoNotFitAreLeftOut", doLeftToRight, {5, 5, 5, 5}, 8, Rect(0, 0, 100, 30), Rect(0, 0, 22, 26), 2},
        // A long name is cut at the area's width.
        TLayoutCase{"NoWiderThanTheArea", doLeftToRight, {500}, 8, Rect(0, 0, 60, 60), Rect(0, 0, 60, 17), 1},
        TLayoutCase{"NoRoomForARow", doLeftToRight, {5}, 8, Rect(0, 0, 100, 16), TRect{}, 0},
        TLayoutCase{"NoRoomForTheSwatch", doLeftToRight, {5}, 8, Rect(0, 0, 13, 100), TRect{}, 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// --------------------------------------------------------------- pixels

constexpr TColor Red = RGB(0xF0, 0x20, 0x20);
constexpr TColor Green = RGB(0x20, 0xF0, 0x20);

// A 160 x 90 headless panel with two channels and the legend on, data
// crossing the legend's corner.
struct TLegendScope {
  TOffscreenScope S;
  TIndicator& I = S.Indicator();
  TLegendScope(TDataOrientation O, bool Slide) {
    S.BeginUpdate();
    S.SetBounds(160, 90);
    I.FSetOrientation(O);
    I.FSetMARGIN_LEFT(20);
    I.FSetMARGIN_RIGHT(5);
    I.FSetMARGIN_TOP(10);
    I.FSetMARGIN_BOTTOM(10);
    I.FSetSlide(Slide);
    I.SetStoreData(true);
    I.SetWorldWidth(DPoint(0, 10));
    I.SetWorldHeight(DPoint(-1, 1));
    I.FSetChannelCount(2);
    I.SetChannelColor(0, Red);
    I.SetChannelColor(1, Green);
    I.SetChannelName(0, "in");
    I.SetChannelName(1, "out");
    I.FSetLegend(true);
    S.EndUpdate();
  }
};

TEST(LegendPixels, BoxOverTheDataWithASwatchPerChannel) {
  TLegendScope L(doLeftToRight, true);
  // Flat traces right through the top-left corner.
  for (int K = 0; K <= 10; ++K) L.I.AddSample(K, {0.95, 0.9});
  L.S.Draw();
  const TRect Box = L.I.LegendRect();
  const TRect& G = L.I.GraphicRect();
  ASSERT_GT(Box.Width(), 0);
  EXPECT_EQ(Box.Left, G.Left);
  EXPECT_EQ(Box.Top, G.Top);
  TBitmap& B = L.S.Bitmap();
  // The outline in the grid colour, the inside the background, but for the
  // swatches and the names.
  EXPECT_EQ(B.GetPixel(Box.Left, Box.Top), L.I.GridColor());
  EXPECT_EQ(B.GetPixel(Box.Right - 1, Box.Bottom - 1), L.I.GridColor());
  int Traced = 0;
  for (std::int32_t X = Box.Left + 1; X < Box.Right - 1; ++X) {
    const TColor C = B.GetPixel(X, Box.Bottom - 2);
    EXPECT_EQ(C, L.I.Background()) << "x " << X;
  }
  for (std::int32_t X = Box.Right; X < G.Right; ++X) Traced += B.GetPixel(X, L.I.WorldToScreen(DPoint(5, 0.95)).Y) == Red;
  EXPECT_GT(Traced, 0);
  const TPoint Swatch0{Box.Left + 6, 0}, Swatch1{Box.Left + 6, 0};
  int Reds = 0, Greens = 0;
  for (std::int32_t Y = Box.Top + 1; Y < Box.Bottom - 1; ++Y) {
    Reds += B.GetPixel(Swatch0.X, Y) == Red;
    Greens += B.GetPixel(Swatch1.X, Y) == Green;
  }
  EXPECT_GT(Reds, 2);
  EXPECT_GT(Greens, 2);
  // Hidden, the swatch keeps its outline only.
  L.I.SetChannelVisible(1, false);
  // The rows of the swatch's left edge; inside its top and bottom rows the
  // pixel right of that edge is the background.
  std::vector<std::int32_t> Edge;
  for (std::int32_t Y = Box.Top + 1; Y < Box.Bottom - 1; ++Y)
    if (B.GetPixel(Box.Left + 4, Y) == Green) Edge.push_back(Y);
  ASSERT_GE(Edge.size(), 3u);
  for (std::size_t K = 1; K + 1 < Edge.size(); ++K)
    EXPECT_EQ(B.GetPixel(Box.Left + 5, Edge[K]), L.I.Background()) << "y " << Edge[K];
}

TEST(LegendPixels, OffByDefaultAndNothingDrawn) {
  TOffscreenScope S;
  EXPECT_FALSE(S.Indicator().Legend());
  S.Indicator().FSetChannelCount(3);
  S.Draw();
  EXPECT_EQ(S.Indicator().LegendRect().Width(), 0);
}

// While the feed slides (and draws segments under it), the legend keeps the
// pixels a full Draw gives it.
class LegendFeed : public ::testing::TestWithParam<TDataOrientation> {};

TEST_P(LegendFeed, KeepsItsPixelsWhileTheFeedSlidesUnderIt) {
  const TDataOrientation O = GetParam();
  TLegendScope L(O, true);
  L.S.Draw();
  const TRect Box = L.I.LegendRect();
  ASSERT_GT(Box.Width(), 0);
  auto Pixels = [&L, &Box] {
    std::vector<TColor> Out;
    TBitmap& B = L.S.Bitmap();
    for (std::int32_t Y = Box.Top; Y < Box.Bottom; ++Y)
      for (std::int32_t X = Box.Left; X < Box.Right; ++X) Out.push_back(B.GetPixel(X, Y));
    return Out;
  };
  const std::vector<TColor> Drawn = Pixels();
  for (int K = 0; K < 600; ++K) {
    const double D = 0.05 * K, V = std::sin(0.3 * K);
    if (O == doLeftToRight) {
      L.I.AddSample(D, {V, -V});
    } else {
      L.I.AddPoint(0, DPoint(V, D));
      L.I.AddPoint(1, DPoint(-V, D));
    }
  }
  EXPECT_NE(L.I.OriginX() + L.I.OriginY(), 0);  // the window moved
  EXPECT_EQ(Pixels(), Drawn);
  L.S.Draw();
  EXPECT_EQ(Pixels(), Drawn);
}

INSTANTIATE_TEST_SUITE_P(Orientations, LegendFeed, ::testing::Values(doLeftToRight, doTopToBottom),
                         [](const auto& Info) { return std::string(Info.param == doLeftToRight ? "LeftToRight" : "TopToBottom"); });

// ---------------------------------------------------------------- clicks

struct TClick {
  TLegendScope L{doLeftToRight, false};
  int Toggled = 0, Pans = 0;
  std::int32_t Last = -1;
  TClick() {
    L.I.OnChannelToggled = [this](TIndicator&, std::int32_t Channel) {
      ++Toggled;
      Last = Channel;
    };
    L.I.OnAfterPan = [this](TPersistent*) { ++Pans; };
    L.I.FSetMouseMode(mmPan);
    L.S.Draw();
  }
  TPoint Entry(int K) const {
    const TRect Box = L.I.LegendRect();
    // Rows start inside the outline and the padding, one per channel.
    const int RowH = (Box.Height() - 8) / 2;
    return TPoint{Box.Left + 10, Box.Top + 4 + K * RowH + RowH / 2};
  }
  void Press(TPoint Down, TPoint Up) {
    L.I.MouseDown(mbLeft, Shift(ssLeft), Down.X, Down.Y);
    if (Up.X != Down.X || Up.Y != Down.Y) L.I.MouseMove(Shift(ssLeft), Up.X, Up.Y);
    L.I.Click();
    L.I.MouseUp(mbLeft, 0, Up.X, Up.Y);
  }
};

TEST(LegendClick, AClickOnAnEntryTogglesItsChannelAndPansNothing) {
  TClick C;
  const double X = C.L.I.OriginX(), Y = C.L.I.OriginY();
  C.Press(C.Entry(1), C.Entry(1));
  EXPECT_FALSE(C.L.I.ChannelVisible(1));
  EXPECT_TRUE(C.L.I.ChannelVisible(0));
  EXPECT_EQ(C.Toggled, 1);
  EXPECT_EQ(C.Last, 1);
  C.Press(C.Entry(0), C.Entry(0));
  EXPECT_FALSE(C.L.I.ChannelVisible(0));
  C.Press(C.Entry(1), C.Entry(1));
  EXPECT_TRUE(C.L.I.ChannelVisible(1));
  EXPECT_EQ(C.Toggled, 3);
  EXPECT_EQ(C.L.I.OriginX(), X);
  EXPECT_EQ(C.L.I.OriginY(), Y);
  EXPECT_EQ(C.Pans, 0);
}

TEST(LegendClick, ReleasedOffTheEntryNothingToggles) {
  TClick C;
  const double X = C.L.I.OriginX();
  const TRect& G = C.L.I.GraphicRect();
  C.Press(C.Entry(1), TPoint{G.Right - 5, G.Bottom - 5});
  EXPECT_TRUE(C.L.I.ChannelVisible(1));
  EXPECT_EQ(C.Toggled, 0);
  EXPECT_EQ(C.L.I.OriginX(), X);
}

// Outside the legend the mode works as before: a left click in pan mode
// centres the window on the point.
TEST(LegendClick, OutsideTheLegendPanAndZoomAreUnchanged) {
  TClick C;
  TClick Off;
  Off.L.I.FSetLegend(false);
  const TRect& G = C.L.I.GraphicRect();
  const TPoint P{G.Right - 20, G.Bottom - 10};
  C.Press(P, P);
  Off.Press(P, P);
  EXPECT_EQ(C.Toggled, 0);
  EXPECT_EQ(C.L.I.OriginX(), Off.L.I.OriginX());
  EXPECT_EQ(C.L.I.OriginY(), Off.L.I.OriginY());
  EXPECT_NE(C.L.I.OriginX(), 0);
  // A drag that starts outside pans as before.
  const TPoint From{G.Right - 30, G.Bottom - 10}, To{G.Right - 60, G.Bottom - 10};
  C.Press(From, To);
  Off.Press(From, To);
  EXPECT_EQ(C.L.I.OriginX(), Off.L.I.OriginX());
  EXPECT_EQ(C.Pans, Off.Pans);
}

}  // namespace
