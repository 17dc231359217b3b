// The cursor table, the six compiled-in cursor images and their start-up.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "chart/Cursors.hpp"
#include "chart/Scope.hpp"

using namespace quorvadel;

namespace {

// ----------------------------------------------------------- helpers

enum TPixel { pxBlack, pxWhite, pxTransparent, pxInverted };

TPixel PixelAt(const TCursorImage& C, int X, int Y) {
  const std::uint32_t Bit = 0x80000000u >> X;
  const bool And = (C.AndMask[static_cast<std::size_t>(Y)] & Bit) != 0;
  const bool Xor = (C.XorMask[static_cast<std::size_t>(Y)] & Bit) != 0;
  if (And) return Xor ? pxInverted : pxTransparent;
  return Xor ? pxWhite : pxBlack;
}

bool Inside(int X, int Y) { return X >= 0 && Y >= 0 && X < TCursorImage::Size && Y < TCursorImage::Size; }

// Steps from (X, Y) in direction (DX, DY) over pixels of kind Through;
// returns the first other pixel and how far it is (-1 at the edge).
struct TRay {
  TPixel Stop;
  int Distance;
};
TRay Walk(const TCursorImage& C, int X, int Y, int DX, int DY, TPixel Through) {
  for (int K = 1;; ++K) {
    const int PX = X + K * DX;
    const int PY = Y + K * DY;
    if (!Inside(PX, PY)) return {pxTransparent, -1};
    const TPixel P = PixelAt(C, PX, PY);
    if (P != Through) return {P, K};
  }
}

// Runs the start-up with the real images again, so that each test begins
// (and leaves) the process-wide table as the module's start-up left it.
class CursorStartup : public ::testing::Test {
protected:
  void SetUp() override { ScopeStartup(); }
  void TearDown() override { ScopeStartup(); }
};

// What the table held when main began, before any test ran or any
// indicator was made: the module's own start-up must have filled it.
std::map<int, const TCursorImage*> TableAtMain;

class TSnapshotAtMain : public ::testing::Environment {
public:
  void SetUp() override {
    for (int Id = -1; Id <= 8; ++Id) TableAtMain[Id] = ScreenCursors().Get(static_cast<TCursor>(Id));
  }
};
[[maybe_unused]] const auto* const SnapshotAtMain = ::testing::AddGlobalTestEnvironment(new TSnapshotAtMain);

// ------------------------------------------------------- the table

TEST(CursorTable, EmptyTableGivesTheDefaultForEveryId) {
  const TCursorTable T;
  for (const TCursor Id : {TCursor{-32768}, TCursor{-2}, TCursor{0}, TCursor{1}, TCursor{6}, TCursor{32767}})
    EXPECT_EQ(T.Get(Id), nullptr) << "id " << Id;
}

TEST(CursorTable, SetStoresAndReplaces) {
  TCursorTable T;
  const TCursorImage A;
  const TCursorImage B;
  T.Set(5, &A);
  T.Set(-3, &B);
  EXPECT_EQ(T.Get(5), &A);
  EXPECT_EQ(T.Get(-3), &B);
  EXPECT_EQ(T.Get(4), nullptr);
  T.Set(5, &B);
  EXPECT_EQ(T.Get(5), &B);
}

TEST(CursorTable, StoringNullRemovesTheEntry) {
  TCursorTable T;
  const TCursorImage A;
  T.Set(7, &A);
  T.Set(7, nullptr);
  EXPECT_EQ(T.Get(7), nullptr);
  T.Set(8, nullptr);  // removing what is not there is harmless
  EXPECT_EQ(T.Get(8), nullptr);
}

TEST(CursorTable, IdZeroIsAlwaysTheDefault) {
  TCursorTable T;
  const TCursorImage A;
  T.Set(crDefault, &A);
  EXPECT_EQ(T.Get(crDefault), nullptr);
}

TEST(CursorTable, ScreenCursorsIsOneTable) { EXPECT_EQ(&ScreenCursors(), &ScreenCursors()); }

// ------------------------------------------------- the six cursors

enum THotSpotKind {
  hkPalm,        // white, inside the black outline
  hkLensMiddle,  // white, inside the ring and centred in it
  hkOpenCentre,  // transparent, centred between the four arms of a crosshair
};

struct TCursorCase {
  const char* Name;
  TCursor Id;
  int HotX;
  int HotY;
  THotSpotKind Kind;
};

const TCursorCase CursorCases[] = {
    {"HAND", crHand, 8, 9, hkPalm},
    {"HANDHOLD", crHandHold, 8, 9, hkPalm},
    {"ZOOM", crZoom, 9, 9, hkOpenCentre},
    {"SCALE", crScale, 5, 5, hkLensMiddle},
    {"SCALEX", crScaleX, 5, 5, hkLensMiddle},
    {"SCALEY", crScaleY, 5, 5, hkLensMiddle},
};

std::string CaseName(const ::testing::TestParamInfo<TCursorCase>& Info) { return Info.param.Name; }

class CursorImages : public CursorStartup, public ::testing::WithParamInterface<TCursorCase> {};

TEST_P(CursorImages, StartupRegisteredTheImageBeforeMain) {
  const TCursorCase& P = GetParam();
  ASSERT_NE(CursorImage(P.Name), nullptr);
  EXPECT_EQ(TableAtMain[P.Id], CursorImage(P.Name));
}

TEST_P(CursorImages, IdGivesTheImageWithItsHotSpot) {
  const TCursorCase& P = GetParam();
  const TCursorImage* C = ScreenCursors().Get(P.Id);
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C, CursorImage(P.Name));
  EXPECT_EQ(C->HotX, P.HotX);
  EXPECT_EQ(C->HotY, P.HotY);
}

TEST_P(CursorImages, ImageIsUniqueToItsName) {
  const TCursorCase& P = GetParam();
  for (const TCursorCase& Other : CursorCases) {
    if (std::strcmp(Other.Name, P.Name) == 0) continue;
    const TCursorImage* A = CursorImage(P.Name);
    const TCursorImage* B = CursorImage(Other.Name);
    EXPECT_NE(A, B) << Other.Name;
    EXPECT_FALSE(A->AndMask == B->AndMask && A->XorMask == B->XorMask) << "same picture as " << Other.Name;
  }
}

TEST_P(CursorImages, HotSpotLiesWhereTheDrawingSays) {
  const TCursorCase& P = GetParam();
  const TCursorImage& C = *CursorImage(P.Name);
  const TPixel Hot = PixelAt(C, C.HotX, C.HotY);
  const TPixel Through = P.Kind == hkOpenCentre ? pxTransparent : pxWhite;
  EXPECT_EQ(Hot, Through);
  // Left, right, up, down.
  constexpr std::array<std::array<int, 2>, 4> Directions{{{-1, 0}, {1, 0}, {0, -1}, {0, 1}}};
  std::array<TRay, 4> Rays{};
  for (std::size_t K = 0; K < Directions.size(); ++K) {
    const auto [DX, DY] = Directions[K];
    Rays[K] = Walk(C, C.HotX, C.HotY, DX, DY, Through);
    if (P.Kind == hkOpenCentre) {
      // The open centre is framed by the arms' white edges, then the black.
      EXPECT_EQ(Rays[K].Stop, pxWhite) << "direction " << K;
      EXPECT_LE(Rays[K].Distance, 3) << "direction " << K;
      const int BX = C.HotX + (Rays[K].Distance + 1) * DX;
      const int BY = C.HotY + (Rays[K].Distance + 1) * DY;
      ASSERT_TRUE(Inside(BX, BY));
      EXPECT_EQ(PixelAt(C, BX, BY), pxBlack) << "direction " << K;
    } else {
      // Enclosed by the black outline on all four sides.
      EXPECT_EQ(Rays[K].Stop, pxBlack) << "direction " << K;
    }
  }
  if (P.Kind != hkPalm) {
    EXPECT_EQ(Rays[0].Distance, Rays[1].Distance) << "not centred left to right";
    EXPECT_EQ(Rays[2].Distance, Rays[3].Distance) << "not centred top to bottom";
  }
}

TEST_P(CursorImages, EveryPartShowsOnLightAndDarkBackgrounds) {
  const TCursorImage& C = *CursorImage(GetParam().Name);
  // Each 8-connected piece of the drawing holds black and white pixels,
  // so no piece vanishes on a black or a white background.
  std::array<std::array<bool, TCursorImage::Size>, TCursorImage::Size> Seen{};
  int Pieces = 0;
  for (int Y = 0; Y < TCursorImage::Size; ++Y)
    for (int X = 0; X < TCursorImage::Size; ++X) {
      if (Seen[Y][X] || PixelAt(C, X, Y) == pxTransparent) continue;
      ++Pieces;
      bool Black = false;
      bool White = false;
      std::vector<std::pair<int, int>> Stack{{X, Y}};
      Seen[Y][X] = true;
      while (!Stack.empty()) {
        const auto [PX, PY] = Stack.back();
        Stack.pop_back();
        const TPixel Pixel = PixelAt(C, PX, PY);
        Black = Black || Pixel == pxBlack;
        White = White || Pixel == pxWhite;
        for (int DY = -1; DY <= 1; ++DY)
          for (int DX = -1; DX <= 1; ++DX) {
            const int NX = PX + DX;
            const int NY = PY + DY;
            if (Inside(NX, NY) && !Seen[NY][NX] && PixelAt(C, NX, NY) != pxTransparent) {
              Seen[NY][NX] = true;
              Stack.emplace_back(NX, NY);
            }
          }
      }
      EXPECT_TRUE(Black && White) << "piece starting at " << X << "," << Y;
    }
  EXPECT_GE(Pieces, 1);
}

TEST_P(CursorImages, MasksHoldOnlyBlackWhiteAndTransparent) {
  const TCursorImage& C = *CursorImage(GetParam().Name);
  int Black = 0;
  int White = 0;
  int Transparent = 0;
  for (int Y = 0; Y < TCursorImage::Size; ++Y)
    for (int X = 0; X < TCursorImage::Size; ++X) {
      switch (PixelAt(C, X, Y)) {
        case pxBlack: ++Black; break;
        case pxWhite: ++White; break;
        case pxTransparent: ++Transparent; break;
        case pxInverted: ADD_FAILURE() << "inverted pixel at " << X << "," << Y; break;
      }
    }
  EXPECT_GT(Black, 0);
  EXPECT_GT(White, 0);
  // A cursor covers a part of its square, never all of it.
  EXPECT_GT(Transparent, TCursorImage::Size * TCursorImage::Size / 3);
}

TEST_P(CursorImages, MissingImageLeavesItsIdOnTheDefaultAndTheOthersAlone) {
  static const char* Missing = nullptr;
  Missing = GetParam().Name;
  ScopeStartup([](const char* Name) -> const TCursorImage* {
    return std::strcmp(Name, Missing) == 0 ? nullptr : CursorImage(Name);
  });
  for (const TCursorCase& C : CursorCases) {
    if (C.Id == GetParam().Id)
      EXPECT_EQ(ScreenCursors().Get(C.Id), nullptr) << C.Name;
    else
      EXPECT_EQ(ScreenCursors().Get(C.Id), CursorImage(C.Name)) << C.Name;
  }
}

INSTANTIATE_TEST_SUITE_P(All, CursorImages, ::testing::ValuesIn(CursorCases), CaseName);

// ------------------------------------------ names, ids and start-up

TEST_F(CursorStartup, IdsOutsideOneToSixGiveTheDefault) {
  for (const int Id : {-1, 0, 7, 8}) EXPECT_EQ(TableAtMain[Id], nullptr) << "at main, id " << Id;
  for (const TCursor Id : {TCursor{-1}, TCursor{0}, TCursor{7}, TCursor{8}, TCursor{32767}})
    EXPECT_EQ(ScreenCursors().Get(Id), nullptr) << "id " << Id;
}

TEST_F(CursorStartup, UnknownNamesHaveNoImage) {
  for (const char* Name : {"", "hand", "Zoom", "HAND ", "SCALEZ", "HANDHOLDX", "CROSS"})
    EXPECT_EQ(CursorImage(Name), nullptr) << '"' << Name << '"';
  EXPECT_EQ(CursorImage(nullptr), nullptr);
}

TEST_F(CursorStartup, ZoomMissingLeavesIdThreeOnTheDefault) {
  ScopeStartup([](const char* Name) -> const TCursorImage* {
    return std::strcmp(Name, "ZOOM") == 0 ? nullptr : CursorImage(Name);
  });
  EXPECT_EQ(ScreenCursors().Get(crZoom), nullptr);
  EXPECT_EQ(ScreenCursors().Get(crHand), CursorImage("HAND"));
  EXPECT_EQ(ScreenCursors().Get(crScaleY), CursorImage("SCALEY"));
}

TEST_F(CursorStartup, StartupAsksForTheNamesInIdOrder) {
  static std::vector<std::string> Asked;
  Asked.clear();
  ScopeStartup([](const char* Name) -> const TCursorImage* {
    Asked.emplace_back(Name);
    return CursorImage(Name);
  });
  EXPECT_EQ(Asked, (std::vector<std::string>{"HAND", "HANDHOLD", "ZOOM", "SCALE", "SCALEX", "SCALEY"}));
}

TEST_F(CursorStartup, StartupRunsOnlyOnceNoMatterWhoAsks) {
  // A program's own choice for an id must survive later indicators.
  const TCursorImage Own;
  ScreenCursors().Set(crHand, &Own);
  ScreenCursors().Set(crZoom, nullptr);
  EnsureScopeStartup();
  {
    const TOffscreenScope Scope;
  }
  EXPECT_EQ(ScreenCursors().Get(crHand), &Own);
  EXPECT_EQ(ScreenCursors().Get(crZoom), nullptr);
}

}  // namespace
