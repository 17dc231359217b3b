// Random command streams for the differential tester (test_differential):
// a stream is a seed's panel settings and commands (feeds of every kind,
// gestures, setters, resizes, property changes, draws), replayed alike on
// panels whose fast paths differ; TDiffScope counts what a panel raises and
// TSnapshot is what must come out the same after every command.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <iterator>
#include <vector>

#include "chart/FastPaths.hpp"
#include "chart/Scope.hpp"

namespace quorvadel::testing::diff {

inline constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
inline constexpr double Inf = std::numeric_limits<double>::infinity();

// ============================================================ commands

enum class TOp : std::uint8_t {
  AddPoint,     // I0 channel (-1: the channel-0 overload), V one point
  AddPoints,    // I0 channel (-1: channel 0's own), V the points, I1 as x/y spans
  AddSample,    // D0 x, V one value per channel
  AddSamples,   // V: x of each sample, then its values (I0 samples)
  Press,        // I0 mode, I1 button (0 left, 1 right), I2, I3 position
  Move,         // I2, I3 position
  Release,      // I2, I3 position, I1 button, I0 clicks first
  WorldWidth,   // D0, D1
  WorldHeight,  // D0, D1
  Bounds,       // I0 x I1
  Slide, AutoScale, DrawType, GraphicWidth, FullGrid, Labels, Orientation, StoreData, HistoryLimit, Legend,
  ChannelCount, ChannelVisible, ChannelColor,  // I0 channel, I1 value
  Trigger,      // I0 on, I1 mode, I2 slope, D0 level
  MeasureCursors,
  Draw,
  Resume,
  Settle,       // the owner's bitmap is read (held areas settle) and the picture composed
  Paths,        // the candidate's fast paths become I0 (a mask of flags off); the reference keeps its own
  FrameDrawing,  // I0 on
  Frames,        // the owner draws the frames that wait
};
// How many there are: the last above, plus one.
inline constexpr int OpCount = static_cast<int>(TOp::Frames) + 1;

struct TCommand {
  TOp Op;
  std::int32_t I[4] = {0, 0, 0, 0};
  double D[2] = {0, 0};
  std::vector<double> V;
};

inline const char* OpName(TOp Op) {
  static const char* const Names[] = {"AddPoint", "AddPoints", "AddSample", "AddSamples", "Press", "Move",
                                      "Release", "SetWorldWidth", "SetWorldHeight", "SetBounds", "Slide",
                                      "AutoScale", "DrawType", "GraphicWidth", "FullGrid", "Labels",
                                      "Orientation", "StoreData", "HistoryLimit", "Legend", "ChannelCount",
                                      "ChannelVisible", "ChannelColor", "Trigger", "MeasureCursors", "Draw",
                                      "ResumeFollowing", "Settle", "Paths", "FrameDrawing", "DrawFrames"};
  static_assert(std::size(Names) == OpCount, "a name for every command");
  return Names[static_cast<int>(Op)];
}

// The names of the flags off in Mask (bit K: FastPathFlags()[K]).
inline std::string PathsText(std::uint32_t Mask) {
  const auto Flags = FastPathFlags();
  if (Mask == 0) return "all on";
  if (Mask == (1u << Flags.size()) - 1) return "all off";
  std::string S = "off:";
  for (std::size_t K = 0; K < Flags.size(); ++K)
    if ((Mask >> K & 1u) != 0) S += std::string(" ") + Flags[K].Name;
  return S;
}

inline TFastPaths PathsOf(std::uint32_t Mask) {
  TFastPaths P;
  const auto Flags = FastPathFlags();
  for (std::size_t K = 0; K < Flags.size(); ++K)
    if ((Mask >> K & 1u) != 0) P.*Flags[K].Flag = false;
  return P;
}

inline std::string Describe(const TCommand& C) {
  std::ostringstream S;
  S.precision(17);
  S << OpName(C.Op);
  switch (C.Op) {
    case TOp::AddPoint:
      S << "(" << C.I[0] << ", " << C.V[0] << ", " << C.V[1] << ")";
      break;
    case TOp::AddPoints: {
      S << "(ch " << C.I[0] << (C.I[1] != 0 ? ", x/y spans" : "") << ", " << C.V.size() / 2 << " points:";
      for (std::size_t K = 0; K < C.V.size() && K < 8; K += 2) S << " (" << C.V[K] << ", " << C.V[K + 1] << ")";
      if (C.V.size() > 8) S << " ...";
      S << ")";
      break;
    }
    case TOp::AddSample:
      S << "(" << C.D[0];
      for (const double V : C.V) S << ", " << V;
      S << ")";
      break;
    case TOp::AddSamples:
      S << "(" << C.I[0] << " samples, first x " << (C.V.empty() ? NaN : C.V[0]) << ")";
      break;
    case TOp::Press:
      S << "(mode " << C.I[0] << ", " << (C.I[1] != 0 ? "right" : "left") << ", " << C.I[2] << ", " << C.I[3] << ")";
      break;
    case TOp::Move:
      S << "(" << C.I[2] << ", " << C.I[3] << ")";
      break;
    case TOp::Release:
      S << "(" << C.I[2] << ", " << C.I[3] << (C.I[0] != 0 ? ", after a Click" : "") << ")";
      break;
    case TOp::WorldWidth:
    case TOp::WorldHeight:
      S << "(" << C.D[0] << ", " << C.D[1] << ")";
      break;
    case TOp::Bounds:
      S << "(" << C.I[0] << ", " << C.I[1] << ")";
      break;
    case TOp::ChannelVisible:
    case TOp::ChannelColor:
      S << "(" << C.I[0] << ", " << C.I[1] << ")";
      break;
    case TOp::Trigger:
      S << "(on " << C.I[0] << ", mode " << C.I[1] << ", slope " << C.I[2] << ", level " << C.D[0] << ")";
      break;
    case TOp::Paths:
      S << "(" << PathsText(static_cast<std::uint32_t>(C.I[0])) << ")";
      break;
    case TOp::Draw:
    case TOp::Resume:
    case TOp::Settle:
      S << "()";
      break;
    default:
      S << "(" << C.I[0] << ")";
      break;
  }
  return S.str();
}

// ============================================================ the panel

// Margins that leave a small panel a graphic area.
inline constexpr std::int32_t MarginLeft = 22, MarginRight = 4, MarginTop = 9, MarginBottom = 11;

// A stream's panel settings.
struct TSetup {
  std::int32_t Width = 120, Height = 80;
  TDataOrientation Orientation = doLeftToRight;
  TDrawType DrawType = dtLines;
  std::int32_t GraphicWidth = 1;
  bool Labels = false, FullGrid = false, Slide = true, AutoScale = false, StoreData = true, Legend = false;
  std::int32_t Channels = 1;
  // Bitmap pixels per logical pixel (every length drawn scaled).
  double Ratio = 1;
};

// The headless owner with a count of every event and of every overlay
// change.
class TDiffScope : public TOffscreenScope {
public:
  TDiffScope(const TSetup& Setup, const TFastPaths& Paths) {
    SetFastPaths(Paths);
    TIndicator& I = Indicator();
    BeginUpdate();
    SetPixelRatio(Setup.Ratio);
    SetBounds(Setup.Width, Setup.Height);
    I.FSetMARGIN_LEFT(MarginLeft);
    I.FSetMARGIN_RIGHT(MarginRight);
    I.FSetMARGIN_TOP(MarginTop);
    I.FSetMARGIN_BOTTOM(MarginBottom);
    I.FSetOrientation(Setup.Orientation);
    I.FSetDrawType(Setup.DrawType);
    I.FSetGraphicWidth(Setup.GraphicWidth);
    I.FSetLabels(Setup.Labels);
    I.FSetFullGrid(Setup.FullGrid);
    I.FSetSlide(Setup.Slide);
    I.FSetAutoScale(Setup.AutoScale);
    I.SetStoreData(Setup.StoreData);
    I.FSetChannelCount(Setup.Channels);
    I.FSetLegend(Setup.Legend);
    I.SetWorldWidth(DPoint(-3, 7));
    I.SetWorldHeight(DPoint(-2, 4));
    EndUpdate();
  }
  void NotePanelEvent(TIndicator&, TPanelEvent Event) override { ++Events[Event]; }
  void NoteScopeEvent(TIndicator&, TPanelEvent Event) override { ++ScopeEvents[Event]; }
  void NoteChannelToggled(TIndicator&, std::int32_t Channel) override { Toggled += 1 + Channel; }
  void OverlayChanged(TIndicator&, const TRect& Area) override {
    Overlay = Overlay.Empty() ? Area : Rect(std::min(Overlay.Left, Area.Left), std::min(Overlay.Top, Area.Top),
                                            std::max(Overlay.Right, Area.Right), std::max(Overlay.Bottom, Area.Bottom));
  }
  std::int64_t Events[8] = {};
  std::int64_t ScopeEvents[8] = {};
  std::int64_t Toggled = 0;
  TRect Overlay;
};

// ============================================================ the stream

// What the streams may hold (DifferentialKnown in test_differential shows
// the differences they once found): both on.
struct TKnown {
  bool FirstMayBeGap = true;    // a first fed point with a NaN or infinite data coordinate
  bool ResizeInGesture = true;  // SetBounds while a press holds the update lock
};

// A seed's settings and commands: feeds along the data axis (mostly small
// steps forward, some dense stretches, repeats, steps back and jumps
// ahead; values in a walk that leaves the window now and then; NaN and
// infinite gaps), gestures in every mouse mode, and the rest.
class TGenerator {
public:
  explicit TGenerator(std::uint64_t Seed, TKnown Known = {}) : FRng(Seed), FFinite(Known.FirstMayBeGap), FKnown(Known) {}

  TSetup Setup() {
    TSetup S;
    S.Orientation = Chance(0.3) ? doTopToBottom : doLeftToRight;
    S.DrawType = Chance(0.25) ? dtPoints : dtLines;
    S.GraphicWidth = Chance(0.7) ? 1 : Int(2, 3);
    S.Labels = Chance(0.4);
    S.FullGrid = Chance(0.6);
    S.Slide = Chance(0.75);
    S.AutoScale = Chance(0.3);
    S.StoreData = Chance(0.8);
    S.Legend = Chance(0.2);
    S.Channels = Chance(0.6) ? 1 : Int(2, 3);
    S.Ratio = Chance(0.85) ? 1 : Chance(0.5) ? 1.5 : 2;
    FOrientation = S.Orientation;
    FChannels = S.Channels;
    FWidth = S.Width;
    FHeight = S.Height;
    return S;
  }

  std::vector<TCommand> Commands(std::size_t Count) {
    std::vector<TCommand> Out;
    while (Out.size() < Count) Out.push_back(Next());
    return Out;
  }

  double Uniform() { return std::uniform_real_distribution<double>(0, 1)(FRng); }
  bool Chance(double P) { return Uniform() < P; }
  std::int32_t Int(std::int32_t Lo, std::int32_t Hi) { return std::uniform_int_distribution<std::int32_t>(Lo, Hi)(FRng); }

private:
  // One fed point of the walk, in (x, y) of the current orientation.
  void Point(std::vector<double>& V, double Scale) {
    const double R = Uniform();
    FData += R < 0.05 ? -0.3 * Uniform() : R < 0.1 ? 0 : R < 0.12 ? 3 + 8 * Uniform() : Scale * (0.05 + 0.2 * Uniform());
    FValue += (Uniform() - 0.5) * (Uniform() < 0.05 ? 6 : 0.6);
    double D = FData, Y = FValue;
    const double G = Uniform();
    if (G < 0.02) D = NaN;
    else if (G < 0.03) Y = NaN;
    else if (G < 0.035) D = Inf;
    else if (G < 0.04) Y = -Inf;
    if (!FFinite) D = FData;
    FFinite = true;
    if (FOrientation == doLeftToRight) {
      V.push_back(D);
      V.push_back(Y);
    } else {
      V.push_back(Y);
      V.push_back(D);
    }
  }
  // A step scale: mostly a pixel or two a point, sometimes many points a column.
  double Scale() { return Chance(0.7) ? 1 : Chance(0.5) ? 0.05 : 0.004; }
  std::int32_t Channel() { return Int(0, FChannels - 1); }
  double Sample(double& X) {
    X = FData;
    return FValue;
  }
  std::int32_t BatchLength() {
    const double R = Uniform();
    return R < 0.3 ? Int(1, 15) : R < 0.8 ? Int(16, 120) : Int(121, 700);
  }
  void Position(TCommand& C) {
    // Inside the graphic area mostly; the release may be anywhere.
    C.I[2] = Int(MarginLeft + 1, FWidth - MarginRight - 2);
    C.I[3] = Int(MarginTop + 1, FHeight - MarginBottom - 2);
  }

  TCommand Next() {
    TCommand C;
    const double R = Uniform() * 100;
    if (R < 14) {
      C.Op = TOp::AddPoint;
      C.I[0] = Chance(0.7) ? -1 : Channel();
      Point(C.V, Scale());
    } else if (R < 34) {
      C.Op = TOp::AddPoints;
      C.I[0] = Chance(0.7) ? -1 : Channel();
      C.I[1] = C.I[0] == -1 && Chance(0.3);
      const double S = Scale();
      for (std::int32_t K = BatchLength(); K > 0; --K) Point(C.V, S);
    } else if (R < 40) {
      C.Op = TOp::AddSample;
      std::vector<double> P;
      Point(P, Scale());
      C.D[0] = FOrientation == doLeftToRight ? P[0] : P[1];
      for (std::int32_t K = 0; K < FChannels; ++K) C.V.push_back(FValue + K + (Chance(0.03) ? NaN : 0));
    } else if (R < 46) {
      C.Op = TOp::AddSamples;
      C.I[0] = BatchLength();
      const double S = Scale();
      std::vector<double> X, Values, P;
      for (std::int32_t N = 0; N < C.I[0]; ++N) {
        P.clear();
        Point(P, S);
        X.push_back(FOrientation == doLeftToRight ? P[0] : P[1]);
        for (std::int32_t K = 0; K < FChannels; ++K) Values.push_back(FValue - K + (Chance(0.02) ? Inf : 0));
      }
      C.V = X;
      C.V.insert(C.V.end(), Values.begin(), Values.end());
    } else if (R < 56) {
      if (!FPressed) {
        C.Op = TOp::Press;
        const TMouseMode Modes[] = {mmNothing, mmPan, mmScale, mmScaleX, mmScaleY, mmCursors};
        C.I[0] = Modes[Int(0, 5)];
        C.I[1] = Chance(0.25);
        FButton = C.I[1];
        Position(C);
        FPressed = true;
      } else if (Chance(0.6)) {
        C.Op = TOp::Move;
        Position(C);
        C.I[1] = FButton;
      } else {
        C.Op = TOp::Release;
        Position(C);
        C.I[0] = Chance(0.3);
        C.I[1] = FButton;
        FPressed = false;
      }
    } else if (R < 60) {
      C.Op = Chance(0.5) ? TOp::WorldWidth : TOp::WorldHeight;
      const double Lo = (Uniform() - 0.5) * 20, Span = Chance(0.1) ? 0 : 0.5 + 12 * Uniform();
      C.D[0] = Lo;
      C.D[1] = Lo + Span;
      // Keep the generated x roughly inside the window now and then.
      if (C.Op == (FOrientation == doLeftToRight ? TOp::WorldWidth : TOp::WorldHeight) && Chance(0.5))
        FData = Lo + Span * Uniform();
    } else if (R < 62 && (!FPressed || FKnown.ResizeInGesture)) {
      C.Op = TOp::Bounds;
      FWidth = C.I[0] = Int(60, 160);
      FHeight = C.I[1] = Int(50, 110);
    } else if (R < 78 && R >= 62) {
      const TOp Props[] = {TOp::Slide,     TOp::AutoScale,    TOp::DrawType,      TOp::GraphicWidth,
                           TOp::FullGrid,  TOp::Labels,       TOp::Orientation,   TOp::StoreData,
                           TOp::HistoryLimit, TOp::Legend,    TOp::ChannelCount,  TOp::ChannelVisible,
                           TOp::ChannelColor, TOp::Trigger,   TOp::MeasureCursors, TOp::FrameDrawing};
      C.Op = Props[Int(0, 15)];
      C.I[0] = Int(0, 1);
      switch (C.Op) {
        case TOp::GraphicWidth:
          C.I[0] = Int(1, 3);
          break;
        case TOp::Orientation:
          FOrientation = C.I[0] != 0 ? doTopToBottom : doLeftToRight;
          break;
        case TOp::HistoryLimit: {
          const std::int32_t Limits[] = {0, 40, 130, 600};
          C.I[0] = Limits[Int(0, 3)];
          break;
        }
        case TOp::ChannelCount:
          FChannels = C.I[0] = Int(1, 3);
          break;
        case TOp::ChannelVisible:
          C.I[0] = Channel();
          C.I[1] = Chance(0.6);
          break;
        case TOp::ChannelColor: {
          C.I[0] = Channel();
          const TColor Colors[] = {clRed, clLime, clYellow, clAqua, RGB(0x40, 0x80, 0xC0)};
          C.I[1] = Colors[Int(0, 4)];
          break;
        }
        case TOp::Trigger:
          C.I[0] = Chance(0.6);
          C.I[1] = Int(0, 2);
          C.I[2] = Int(0, 2);
          C.D[0] = FValue + (Uniform() - 0.5);
          break;
        default:
          break;
      }
    } else if (R < 88) {
      // With frame drawing on, the frames that wait; a Draw otherwise too.
      C.Op = Chance(0.3) ? TOp::Frames : TOp::Draw;
    } else if (R < 92) {
      C.Op = TOp::Resume;
    } else if (R < 97) {
      C.Op = TOp::Settle;
    } else {
      C.Op = TOp::Paths;
      C.I[0] = static_cast<std::int32_t>(FRng() & ((1u << FastPathFlags().size()) - 1));
    }
    return C;
  }

  std::mt19937_64 FRng;
  TDataOrientation FOrientation = doLeftToRight;
  std::int32_t FChannels = 1;
  std::int32_t FWidth = 120, FHeight = 80;
  double FData = -2, FValue = 0;
  bool FPressed = false;
  std::int32_t FButton = 0;
  // A point with a finite data coordinate was fed.
  bool FFinite = false;
  TKnown FKnown;
};

// Runs C on Scope; Candidate says whether a Paths command applies to it.
// Returns what the command threw ("" for nothing).
inline std::string Apply(TDiffScope& Scope, const TCommand& C, bool Candidate, TBitmap& Picture) {
  TIndicator& I = Scope.Indicator();
  const auto Points = [&C] {
    std::vector<TDPoint> P;
    for (std::size_t K = 0; K + 1 < C.V.size(); K += 2) P.push_back(DPoint(C.V[K], C.V[K + 1]));
    return P;
  };
  const auto ButtonShift = [&C] { return Shift(C.I[1] != 0 ? ssRight : ssLeft); };
  const TMouseButton Button = C.I[1] != 0 ? mbRight : mbLeft;
  try {
    switch (C.Op) {
      case TOp::AddPoint:
        if (C.I[0] < 0) {
          I.AddPoint(DPoint(C.V[0], C.V[1]));
        } else {
          I.AddPoint(C.I[0], DPoint(C.V[0], C.V[1]));
        }
        break;
      case TOp::AddPoints:
        if (C.I[0] >= 0) {
          const std::vector<TDPoint> P = Points();
          I.AddPoints(C.I[0], P);
        } else if (C.I[1] != 0) {
          std::vector<double> X, Y;
          for (std::size_t K = 0; K + 1 < C.V.size(); K += 2) {
            X.push_back(C.V[K]);
            Y.push_back(C.V[K + 1]);
          }
          I.AddPoints(X, Y);
        } else {
          const std::vector<TDPoint> P = Points();
          I.AddPoints(P);
        }
        break;
      case TOp::AddSample:
        I.AddSample(C.D[0], C.V);
        break;
      case TOp::AddSamples: {
        const auto N = static_cast<std::size_t>(C.I[0]);
        I.AddSamples(std::span<const double>(C.V.data(), N), std::span<const double>(C.V.data() + N, C.V.size() - N));
        break;
      }
      case TOp::Press:
        I.FSetMouseMode(static_cast<TMouseMode>(C.I[0]));
        I.MouseDown(Button, ButtonShift(), C.I[2], C.I[3]);
        break;
      case TOp::Move:
        I.MouseMove(ButtonShift(), C.I[2], C.I[3]);
        break;
      case TOp::Release:
        if (C.I[0] != 0) I.Click();
        I.MouseUp(Button, ButtonShift(), C.I[2], C.I[3]);
        break;
      case TOp::WorldWidth:
        I.SetWorldWidth(DPoint(C.D[0], C.D[1]));
        break;
      case TOp::WorldHeight:
        I.SetWorldHeight(DPoint(C.D[0], C.D[1]));
        break;
      case TOp::Bounds:
        Scope.SetBounds(C.I[0], C.I[1]);
        break;
      case TOp::Slide:
      case TOp::AutoScale:
      case TOp::FullGrid:
      case TOp::Labels:
      case TOp::StoreData:
      case TOp::Legend:
      case TOp::MeasureCursors:
      case TOp::FrameDrawing: {
        // The switches, one setter each.
        using TSetter = void (TIndicator::*)(bool);
        static const std::pair<TOp, TSetter> Setters[] = {
            {TOp::Slide, &TIndicator::FSetSlide},       {TOp::AutoScale, &TIndicator::FSetAutoScale},
            {TOp::FullGrid, &TIndicator::FSetFullGrid}, {TOp::Labels, &TIndicator::FSetLabels},
            {TOp::StoreData, &TIndicator::SetStoreData}, {TOp::Legend, &TIndicator::FSetLegend},
            {TOp::MeasureCursors, &TIndicator::FSetMeasureCursors},
            {TOp::FrameDrawing, &TIndicator::FSetFrameDrawing}};
        for (const auto& [Op, Set] : Setters)
          if (Op == C.Op) (I.*Set)(C.I[0] != 0);
        break;
      }
      case TOp::DrawType:
        I.FSetDrawType(C.I[0] != 0 ? dtPoints : dtLines);
        break;
      case TOp::Orientation:
        I.FSetOrientation(C.I[0] != 0 ? doTopToBottom : doLeftToRight);
        break;
      case TOp::GraphicWidth:
      case TOp::HistoryLimit:
      case TOp::ChannelCount: {
        using TSetter = void (TIndicator::*)(std::int32_t);
        static const std::pair<TOp, TSetter> Setters[] = {{TOp::GraphicWidth, &TIndicator::FSetGraphicWidth},
                                                          {TOp::HistoryLimit, &TIndicator::FSetHistoryLimit},
                                                          {TOp::ChannelCount, &TIndicator::FSetChannelCount}};
        for (const auto& [Op, Set] : Setters)
          if (Op == C.Op) (I.*Set)(C.I[0]);
        break;
      }
      case TOp::ChannelVisible:
        if (C.I[0] < I.ChannelCount()) I.SetChannelVisible(C.I[0], C.I[1] != 0);
        break;
      case TOp::ChannelColor:
        if (C.I[0] < I.ChannelCount()) I.SetChannelColor(C.I[0], static_cast<TColor>(C.I[1]));
        break;
      case TOp::Trigger:
        I.FSetTriggerMode(static_cast<TTriggerMode>(C.I[1]));
        I.FSetTriggerSlope(static_cast<TTriggerSlope>(C.I[2]));
        I.FSetTriggerLevel(C.D[0]);
        I.FSetTriggerOn(C.I[0] != 0);
        break;
      case TOp::Draw:
        Scope.Draw();
        break;
      case TOp::Frames:
        Scope.DrawFrames();
        break;
      case TOp::Resume:
        I.ResumeFollowing();
        break;
      case TOp::Settle:
        Scope.Picture(Picture);
        break;
      case TOp::Paths:
        if (Candidate) Scope.SetFastPaths(PathsOf(static_cast<std::uint32_t>(C.I[0])));
        break;
    }
  } catch (const std::exception& E) {
    return E.what();
  }
  return "";
}

// ============================================================ what must agree

// What a window shows (the bitmap with the held areas over it), read
// without settling them, so that a slide's later scrolls stay held.
inline std::vector<std::uint32_t> Shown(TDiffScope& Scope) {
  const TBitmap& B = Scope.Indicator().BitmapCanvas()->Bitmap();
  std::vector<std::uint32_t> Pixels(B.Bits(), B.Bits() + static_cast<std::size_t>(B.Width()) * B.Height());
  Scope.ForEachHeldArea([&](const TIndicatorOwner::THeldArea& H) {
    for (std::int32_t Y = H.Area.Top; Y < H.Area.Bottom && Y < B.Height(); ++Y)
      for (std::int32_t X = H.Area.Left; X < H.Area.Right && X < B.Width(); ++X)
        Pixels[static_cast<std::size_t>(Y) * B.Width() + X] =
            H.Pixels[static_cast<std::size_t>(Y - H.Area.Top) * H.Stride + (X - H.Area.Left)];
  });
  return Pixels;
}

// Everything compared after a command; Difference says what differs
// first.
struct TSnapshot {
  std::int32_t Width = 0, Height = 0;
  std::vector<std::uint32_t> Pixels;
  TRect Changed;
  std::vector<std::vector<double>> Data;
  double Window[8] = {};
  bool Follows = false;
  std::int64_t Events[8] = {}, ScopeEvents[8] = {};
  std::int64_t Toggled = 0;
  int Draws = 0;
  TRect Overlay;
  std::string Thrown;
  std::vector<std::uint32_t> Picture;

  static TSnapshot Of(TDiffScope& Scope, const std::string& Thrown, const TBitmap* Picture) {
    TSnapshot S;
    TIndicator& I = Scope.Indicator();
    TBitmap& B = I.BitmapCanvas()->Bitmap();
    S.Width = B.Width();
    S.Height = B.Height();
    S.Pixels = Shown(Scope);
    // Taken, as a window's paint takes it.
    S.Changed = B.TakeChanged();
    for (std::int32_t K = 0; K < I.ChannelCount(); ++K) {
      const TPline& L = I.ChannelData(K);
      const double* P = L.Count() > 0 ? L.GetReference(0) : nullptr;
      S.Data.emplace_back(P, P + static_cast<std::size_t>(L.Count()) * static_cast<std::size_t>(L.Dimension()));
    }
    const double W[8] = {I.OriginX(), I.OriginY(), I.WorldLeft(), I.WorldRight(), I.WorldTop(), I.WorldBottom(),
                         I.ScaleX(), I.ScaleY()};
    std::memcpy(S.Window, W, sizeof W);
    S.Follows = I.FollowsLiveEdge();
    std::memcpy(S.Events, Scope.Events, sizeof S.Events);
    std::memcpy(S.ScopeEvents, Scope.ScopeEvents, sizeof S.ScopeEvents);
    S.Toggled = Scope.Toggled;
    S.Draws = Scope.DrawCount();
    S.Overlay = Scope.Overlay;
    Scope.Overlay = TRect{};
    S.Thrown = Thrown;
    if (Picture != nullptr) S.Picture.assign(Picture->Bits(), Picture->Bits() + static_cast<std::size_t>(Picture->Width()) * Picture->Height());
    return S;
  }

  // "" when Other agrees; otherwise what differs first (this is the
  // candidate, Other the reference).
  std::string Difference(const TSnapshot& Other) const {
    std::ostringstream S;
    S.precision(17);
    const auto RectText = [](const TRect& R) {
      return "(" + std::to_string(R.Left) + ", " + std::to_string(R.Top) + ", " + std::to_string(R.Right) + ", " +
             std::to_string(R.Bottom) + ")";
    };
    if (Thrown != Other.Thrown) return "thrown: '" + Thrown + "' vs '" + Other.Thrown + "'";
    if (Width != Other.Width || Height != Other.Height)
      return "bitmap size " + std::to_string(Width) + "x" + std::to_string(Height) + " vs " +
             std::to_string(Other.Width) + "x" + std::to_string(Other.Height);
    for (std::size_t K = 0; K < Pixels.size(); ++K) {
      if (Pixels[K] != Other.Pixels[K]) {
        std::size_t Count = 0;
        for (std::size_t J = K; J < Pixels.size(); ++J) Count += Pixels[J] != Other.Pixels[J];
        S << "pixel (" << K % static_cast<std::size_t>(Width) << ", " << K / static_cast<std::size_t>(Width)
          << "): 0x" << std::hex << Pixels[K] << " vs 0x" << Other.Pixels[K] << std::dec << " (" << Count
          << " pixels differ)";
        return S.str();
      }
    }
    if (!(Changed == Other.Changed)) return "changed area " + RectText(Changed) + " vs " + RectText(Other.Changed);
    if (Data.size() != Other.Data.size()) return "channel count " + std::to_string(Data.size()) + " vs " + std::to_string(Other.Data.size());
    for (std::size_t K = 0; K < Data.size(); ++K) {
      if (Data[K].size() != Other.Data[K].size() ||
          (!Data[K].empty() && std::memcmp(Data[K].data(), Other.Data[K].data(), Data[K].size() * sizeof(double)) != 0))
        return "stored data of channel " + std::to_string(K) + " (" + std::to_string(Data[K].size() / 2) + " vs " +
               std::to_string(Other.Data[K].size() / 2) + " points)";
    }
    static const char* const WindowNames[] = {"OriginX", "OriginY", "WorldLeft", "WorldRight", "WorldTop", "WorldBottom", "ScaleX", "ScaleY"};
    for (int K = 0; K < 8; ++K) {
      if (std::memcmp(&Window[K], &Other.Window[K], sizeof(double)) != 0) {
        S << WindowNames[K] << " " << Window[K] << " vs " << Other.Window[K];
        return S.str();
      }
    }
    if (Follows != Other.Follows) return std::string("follows the live edge: ") + (Follows ? "yes" : "no") + " vs " + (Other.Follows ? "yes" : "no");
    for (int K = 0; K < 8; ++K) {
      if (Events[K] != Other.Events[K] || ScopeEvents[K] != Other.ScopeEvents[K]) {
        S << "count of event " << K << ": " << Events[K] << " vs " << Other.Events[K] << " (scope's: " << ScopeEvents[K]
          << " vs " << Other.ScopeEvents[K] << ")";
        return S.str();
      }
    }
    if (Toggled != Other.Toggled) return "legend toggles " + std::to_string(Toggled) + " vs " + std::to_string(Other.Toggled);
    if (Draws != Other.Draws) return "owner draws " + std::to_string(Draws) + " vs " + std::to_string(Other.Draws);
    if (!(Overlay == Other.Overlay)) return "overlay change " + RectText(Overlay) + " vs " + RectText(Other.Overlay);
    if (Picture != Other.Picture) return "the composed picture (overlay) differs";
    return "";
  }
};

}  // namespace quorvadel::testing::diff
