/// \file
/// The chart engine: one chart panel (TIndicator) with its world window,
/// rendering, grid and labels, live feed and marks, and its collection of
/// extra styled polylines. No toolkit header is included here: the engine
/// draws into a TBitmap and talks to its owning control only through
/// TIndicatorOwner.
///
/// Contents
///   1. Value types and helpers: TMouseMode, TDataOrientation, TDrawType,
///      DPoint, GetHalfColor, NormFloat, cursor ids
///   2. TIndicatorOwner: what an indicator needs of its control, and the
///      owner render every owner uses (Render.cpp)
///   3. TGraphPline, TGraphPlines (Indicator.cpp)
///   4. TIndicator: the map of its sections names the file of each
///   5. TOffscreenScope: a headless single-panel owner (Offscreen.cpp)
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Bitmap.hpp"
#include "platform/Canvas.hpp"
#include "platform/Collections.hpp"
#include "platform/Font.hpp"
#include "platform/Graphics.hpp"
#include "platform/Input.hpp"
#include "platform/Persistent.hpp"
#include "platform/StringList.hpp"
#include "chart/FastPaths.hpp"
#include "chart/PixelRatio.hpp"
#include "chart/Readout.hpp"
#include "chart/TimeAxis.hpp"
#include "chart/Trigger.hpp"
#include "polyline/_Plines.hpp"

namespace quorvadel {

namespace detail {
struct TPanelState;
class TView;
struct TLiveEdge;
struct TPanelSettings;
class TMarks;
class TTriggerMarkers;
class TPlinesItem;
class TGridItem;
class TCursorsItem;
class TBandItem;
class TLegendItem;
struct TBatchSegments;
struct TTriggeredFeed;
struct TFeedRoad;
class TScrollDrawing;
struct TStores;
struct TMouseRoad;
struct TPainting;
struct TPanelEvents;
struct TGesture;
class TScrollLayer;
class TStaticLayers;
}
class TIndicator;

// ======================================================= value types

/// mmCursors: the left button drags the nearest measurement cursor.
enum TMouseMode : std::uint8_t { mmNothing, mmPan, mmScale, mmScaleX, mmScaleY, mmCursors };
constexpr TMouseMode LastEnumerator(TMouseMode) { return mmCursors; }
/// Where the feed advances: along x, new points entering at the right edge
/// (the default), or along y, new points entering at the top edge and the
/// picture moving down.
enum TDataOrientation : std::uint8_t { doLeftToRight, doTopToBottom };
constexpr TDataOrientation LastEnumerator(TDataOrientation) { return doTopToBottom; }
/// The fed trace as lines between successive points or as single pixels.
enum TDrawType : std::uint8_t { dtLines, dtPoints };
constexpr TDrawType LastEnumerator(TDrawType) { return dtPoints; }

/// Cursor ids of the mouse modes (the cursor table maps them to shapes):
/// open and closed hand for panning, the rubber band, the two-axis and
/// one-axis stretch.
///@{
constexpr TCursor crHand = 1;
constexpr TCursor crHandHold = 2;
constexpr TCursor crZoom = 3;
constexpr TCursor crScale = 4;
constexpr TCursor crScaleX = 5;
constexpr TCursor crScaleY = 6;
///@}

/// The point (X, Y) in world units, as AddPoint takes it.
inline TDPoint DPoint(double X, double Y) { return TDPoint{{X, Y}}; }

/// Each of red, green and blue halved (rounded down); the top byte kept.
constexpr TColor GetHalfColor(TColor Color) {
  const auto C = static_cast<std::uint32_t>(Color);
  return static_cast<TColor>((C & 0xFF000000u) | ((C >> 1) & 0x007F7F7Fu));
}

/// Value rounded to Digits decimals (halves to even). Values whose scaled
/// form leaves the 64-bit range come back unrounded.
double NormFloat(double Value, int Digits);

// ================================================== TIndicatorOwner

class TIndicator;

/// The events a panel raises: OnAfterPan, OnAfterScale, OnFollowChanged,
/// OnTriggered, OnArmed, OnCursorsMoved, OnSweepShown.
enum TPanelEvent : std::uint8_t {
  peAfterPan,
  peAfterScale,
  peFollowChanged,
  peTriggered,
  peArmed,
  peCursorsMoved,
  peSweepShown
};

/// The control that holds indicators. The update flag is shared: the
/// indicator's mouse handlers set and clear it directly around a gesture.
class TIndicatorOwner {
public:
  TIndicatorOwner();
  TIndicatorOwner(const TIndicatorOwner&) = delete;
  TIndicatorOwner& operator=(const TIndicatorOwner&) = delete;
  virtual ~TIndicatorOwner();

  /// Renders every panel into the bitmap and shows it at once.
  virtual void Draw() = 0;
  /// Draw unless the update flag is set.
  virtual void UpdateView() {
    if (!FUpdating) Draw();
  }
  /// Locks the view: UpdateView draws nothing until EndUpdate.
  virtual void BeginUpdate() { FUpdating = true; }
  /// Unlocks the view and draws once, if it was locked.
  virtual void EndUpdate() {
    if (FUpdating) {
      FUpdating = false;
      Draw();
    }
  }
  /// The cursor id shown over the owner (crDefault, crHand, ...).
  ///@{
  virtual TCursor Cursor() const { return FCursor; }
  virtual void SetCursor(TCursor Value) { FCursor = Value; }
  ///@}
  /// Something was drawn on the screen canvas: show it now, without
  /// rendering the panels again. A later paint of the bitmap replaces it.
  virtual void ShowScreen() {}

  /// The colour the owner's Draw fills the whole bitmap with before the
  /// panels render; empty when unknown. A panel that redraws by itself (a
  /// page jump, a pan frame) restores the pixels under its last margin texts
  /// with it first, so anti-aliased text is never blended over itself.
  virtual std::optional<TColor> FillColor() const { return std::nullopt; }

  /// The single-panel scope's own events; owners with several panels have
  /// none and return nullptr.
  ///@{
  virtual TNotifyEvent* ScopeOnAfterPan() { return nullptr; }
  virtual TNotifyEvent* ScopeOnAfterScale() { return nullptr; }
  ///@}

  /// Told of each event a panel raises, right after the panel's own hook
  /// ran, whether a hook is set or not (the Qt controls raise their signals
  /// here).
  virtual void NotePanelEvent(TIndicator& /*Panel*/, TPanelEvent /*Event*/) {}
  /// What a panel draws over the picture without putting it into the bitmap
  /// (its measurement cursors, the zoom rubber band) changed within Area,
  /// in bitmap pixels (the band may reach past the panel): an owner that
  /// shows the picture shows it again there (TIndicator::DrawOverlay).
  virtual void OverlayChanged(TIndicator& /*Panel*/, const TRect& /*Area*/) {}
  /// Told that a click on Panel's legend showed or hid Channel, right after
  /// the panel's OnChannelToggled.
  virtual void NoteChannelToggled(TIndicator& /*Panel*/, std::int32_t /*Channel*/) {}
  /// Told where the single-panel scope's own hooks (ScopeOnAfterPan,
  /// ScopeOnAfterScale) are raised, right after them, whether set or not.
  virtual void NoteScopeEvent(TIndicator& /*Panel*/, TPanelEvent /*Event*/) {}

  // --- frame-rate drawing (TIndicator::FrameDrawing)
  /// Draws the frame of every panel whose fed points wait for one
  /// (TIndicator::DrawFrame); how many drew. The controls call it when they
  /// paint; a headless owner's host calls it once per frame of its own.
  std::int32_t DrawFrames();
  /// Whether a panel waits for a frame.
  bool FramesWaiting() const { return !FFramePanels.empty(); }
  /// A panel's points wait for a frame (it is then listed until its frame
  /// is drawn, or it goes): FramesWanted tells a control to schedule one.
  void NoteFrameWanted(TIndicator& Panel);
  void NoteFrameDrawn(TIndicator& Panel);
  virtual void FramesWanted() {}

  /// The update lock (BeginUpdate, EndUpdate); panels set and clear it around
  /// a gesture.
  bool FUpdating = false;
  /// Set while the owner's Draw renders the panels over its fresh fill of
  /// the whole bitmap: no panel has earlier pixels to restore then.
  bool FFreshFill = false;
  /// While FFreshFill: what the panels drawn so far may have painted (their
  /// bounds, frames and texts outside them). A panel whose frame meets none
  /// of it finds the fill's pixels there untouched.
  std::vector<TRect> FDrawnSinceFill;

  // --- held graphic areas (Scrolling.cpp)
  // While a panel slides, the owner may let it hold its graphic area apart
  // from the bitmap, so that a scroll costs the new strip and not a copy of
  // the area. Such an owner paints the held areas over the bitmap
  // (ForEachHeldArea) and settles them back into the bitmap (SettlePanels)
  // before anything else reads or draws on it. Off, every slide copies the
  // area within the bitmap. Both give the same pixels.
  /// Whether sliding panels may hold their graphic areas apart (see above);
  /// switching it off settles every held area into the bitmap. The
  /// ScrollLayer flag of FastPaths; off for an owner until it says it paints
  /// held areas.
  ///@{
  bool HoldsScrollAreas() const { return FFastPaths.ScrollLayer; }
  void SetHoldsScrollAreas(bool Value);
  ///@}
  /// Copies every held graphic area back into the bitmap; the next slide
  /// holds it again.
  void SettlePanels();
  /// A graphic area held apart from the bitmap: where it goes and its pixels
  /// (0xFFRRGGBB, owned by the panel: read them before it draws again).
  struct THeldArea {
    TRect Area;                    ///< in the bitmap
    const std::uint32_t* Pixels;  ///< the area's top-left pixel
    std::int64_t Stride;          ///< pixels from one row to the next
  };
  /// Calls Visit for each panel's held area, for the paint that composes
  /// them over the bitmap.
  void ForEachHeldArea(const std::function<void(const THeldArea&)>& Visit) const;

  // --- the kept static picture (StaticLayers.cpp)
  /// Whether the owner's Draw keeps the picture under its panel's data (the
  /// fill, the panel's frame, caption, grid and marks) and, while it would
  /// come out the same and nothing else drew on the bitmap, puts back only
  /// the pixels the data covered instead of drawing it all again. Both give
  /// the same pixels. On by default; it holds a copy of the bitmap. Owners
  /// of several panels keep each panel's picture while their rectangles do
  /// not overlap and each panel's layers stay inside its own. Off frees it.
  /// The StaticPicture flag of FastPaths.
  ///@{
  bool KeepsStaticLayers() const { return FFastPaths.StaticPicture; }
  void SetKeepsStaticLayers(bool Value);
  ///@}
  /// Told by a panel's Draw, through Canvas, before its frame, caption,
  /// grid and marks, with the panel's rectangle.
  void StaticLayersStart(const TCanvas& Canvas, const TRect& Bounds);
  /// Told by a panel's Draw, through Canvas, after its frame, caption, grid
  /// and marks; false when they must be drawn again (they were drawn dry
  /// and differ from the kept picture, whose fill is now drawn for real).
  bool StaticLayersDrawn(const TCanvas& Canvas);
  /// The kept picture, if any (tests, benchmarks).
  const detail::TStaticLayers* StaticLayers() const { return FStaticLayers.get(); }

  // --- the fast paths (chart/FastPaths.hpp, FastPaths.cpp)
  /// Which fast paths the owner's panels take; off, each takes its plain
  /// form with the same pixels, events, data and changed areas. Switching
  /// ScrollLayer off settles the held areas, StaticPicture off frees the
  /// kept picture (as SetHoldsScrollAreas, SetKeepsStaticLayers do), and the
  /// canvas-level flags reach every canvas given to ShareFastPaths.
  ///@{
  const TFastPaths& FastPaths() const { return FFastPaths; }
  void SetFastPaths(const TFastPaths& Paths);
  ///@}
  /// Canvas (one the owner's panels draw on, which must outlive the owner
  /// or never be drawn on after it) follows the canvas-level flags from now
  /// on.
  void ShareFastPaths(TCanvas& Canvas);

protected:
  /// What Cursor returns; SetCursor's store.
  TCursor FCursor = crDefault;

private:
  friend class TIndicator;
  friend struct detail::TFeedRoad;
  friend void RenderOwnerBitmap(TIndicatorOwner&, TBitmap&, TColor, const std::function<void()>&);
  std::vector<TIndicator*> FHeldPanels;
  std::vector<TIndicator*> FFramePanels;
  // A bare owner cannot paint held areas.
  TFastPaths FFastPaths = [] {
    TFastPaths P;
    P.ScrollLayer = false;
    return P;
  }();
  std::vector<TCanvas*> FPathCanvases;
  std::unique_ptr<detail::TStaticLayers> FStaticLayers;
  // While the owner's Draw runs with the kept picture.
  detail::TStaticLayers* FStaticRender = nullptr;
};

/// The owner's Draw, one for every owner so that the headless owner and the
/// controls cannot drift apart: fills the whole bitmap with Background, has
/// DrawPanels render the panels over that fill, and leaves the bitmap's
/// canvas where incremental drawing (the feed) starts from: a solid pen in
/// copy mode and a solid brush of Background. (Render.cpp)
void RenderOwnerBitmap(TIndicatorOwner& Owner, TBitmap& Bitmap, TColor Background,
                       const std::function<void()>& DrawPanels);

/// The picture an owner shows: Into becomes a copy of Bitmap with
/// DrawOverlays drawing on it (the panels' DrawOverlay). (MeasureCursors.cpp)
void ComposePicture(const TBitmap& Bitmap, TBitmap& Into, const std::function<void(TCanvas&)>& DrawOverlays);

// ============================================= TGraphPline, TGraphPlines

namespace detail {
class TStoreIndex;
struct TStoreIndexAccess;
}

/// One extra polyline of a panel, drawn in its own colour and pen width.
class TGraphPline : public TCollectionItem {
public:
  /// A new item at the end of Collection (TGraphPlines::Add makes them):
  /// aqua, one pixel wide, no vertices.
  explicit TGraphPline(TCollection* Collection);
  ~TGraphPline() override;

  std::string ClassName() const override { return "TGraphPline"; }
  void Assign(const TPersistent* Source) override;
  /// The colour as a signed decimal number.
  std::string GetDisplayName() const override;

  /// The line colour (0x00BBGGRR); seen at the panel's next Draw.
  ///@{
  TColor Color() const { return FColor; }
  void SetColor(TColor Value) { FColor = Value; }
  ///@}
  /// The pen width in pixels; seen at the panel's next Draw.
  ///@{
  std::int32_t Width() const { return FWidth; }
  void SetWidth(std::int32_t Value) { FWidth = Value; }
  ///@}
  /// The vertices (x, y) in world units; the host fills them and draws
  /// (Draw, DrawPlines) when done.
  ///@{
  TPline& Pline() { return *FPline; }
  const TPline& Pline() const { return *FPline; }
  ///@}

private:
  TColor FColor = clAqua;
  std::unique_ptr<TPline> FPline;
  std::int32_t FWidth = 1;
};

/// A panel's extra polylines (TIndicator::Plines), drawn over the fed data
/// in collection order. Add() appends a TGraphPline owned by the collection.
class TGraphPlines : public TCollectionOf<TGraphPline> {
public:
  /// Owner: the panel, which owns the collection.
  explicit TGraphPlines(TIndicator* Owner);
  std::string ClassName() const override { return "TGraphPlines"; }
  TPersistent* GetOwner() const override;
  /// Kept without effect: items leave the collection by being freed.
  void Delete(std::int32_t Index);

private:
  TIndicator* FOwner;
};

// ========================================================= TIndicator

/// One chart panel: a world window mapped onto a graphic area inside the
/// panel's margins, its grid, labels, caption and units, the fed live trace
/// and its store, marks and extra polylines. It draws into its owner's
/// bitmap (TIndicatorOwner).
///
/// Setters named FSet... store the value and, when it changed, redraw the
/// whole panel through the owner (TIndicatorOwner::UpdateView, so not while
/// the owner is locked); each setter's comment says where it does more or
/// less. An ordinal cast to an enumeration that is none of its enumerators
/// is ignored (IsEnumerator). Colours are TColor (0x00BBGGRR), positions
/// world units unless pixels are named.
class TIndicator : public TPersistent {
public:
  /// GraphicColor, Background, AxisColor; GridColor is derived from AxisColor.
  TIndicator(const TRect& Bounds, TColor GraphicColor, TColor Background, TColor AxisColor);
  ~TIndicator() override;

  std::string ClassName() const override { return "TIndicator"; }
  void Assign(const TPersistent* Source) override;

  // --- owner wiring: the owner stores itself and its two canvases
  //     (Indicator.cpp)
  /// Called by the owner when it takes the panel (its list, TOffscreenScope):
  /// the owner and its bitmap's and screen's canvases, none owned by the
  /// panel. Draws nothing.
  void SetOwner(TIndicatorOwner* Scope, TCanvas* BitmapCanvas, TCanvas* ScreenCanvas);
  /// The owner given by SetOwner; null before.
  TIndicatorOwner* Owner() const;
  /// The owner's fast paths, all on without an owner (chart/FastPaths.hpp).
  const TFastPaths& FastPaths() const;
  /// Has the owner redraw (TIndicatorOwner::UpdateView); nothing without an owner.
  void UpdateOwnerView();
  /// The owned fonts' change hook: redraws through the owner.
  void FontChanged(TPersistent* Sender);

  // --- published properties, in declaration order: the setters in
  //     Indicator.cpp, those of the world edges and margins in
  //     WorldWindow.cpp; the property table by name in Properties.hpp
  /// What a drag does: nothing (mmNothing, the default: the mouse is the
  /// host's), pan, rubber-band zoom, or stretch one axis.
  ///@{
  TMouseMode MouseMode() const;
  void FSetMouseMode(TMouseMode Value);
  ///@}
  /// The caption's, the units' and the marks' font; owned by the panel, a
  /// change redraws.
  ///@{
  TFont& Font();
  void FSetFont(const TFont& Value);
  ///@}
  /// The grid labels' font; owned by the panel, a change redraws.
  ///@{
  TFont& GridFont();
  void FSetGridFont(const TFont& Value);
  ///@}
  /// The text above the graphic area (UTF-8). Setting the first caption moves
  /// the top margin down by 10 pixels, clearing it moves it back; the panel
  /// is laid out again.
  ///@{
  const std::string& Caption() const;
  void FSetCaption(const std::string& Value);
  ///@}
  /// The units' names shown at the x and y axes (UTF-8); empty: none.
  ///@{
  const std::string& UnitsX() const;
  void FSetUnitsX(const std::string& Value);
  const std::string& UnitsY() const;
  void FSetUnitsY(const std::string& Value);
  ///@}
  /// A number for the host; the panel never reads it.
  ///@{
  std::int32_t Tag() const;
  void SetTag(std::int32_t Value);
  ///@}
  /// The graphic area's fill (the control around it has its own).
  ///@{
  TColor Background() const;
  void FSetBackground(TColor Value);
  ///@}
  /// The fed trace's colour.
  ///@{
  TColor GraphicColor() const;
  void FSetGraphicColor(TColor Value);
  ///@}
  /// The fed trace's pen width in logical pixels; values below 1 are ignored.
  ///@{
  std::int32_t GraphicWidth() const;
  void FSetGraphicWidth(std::int32_t Value);
  ///@}
  /// The marks' colour (AddMark): their lines and texts.
  ///@{
  TColor MarkColor() const;
  void FSetMarkColor(TColor Value);
  ///@}
  /// The axes, the ticks and the frame of the graphic area.
  ///@{
  TColor AxisColor() const;
  void FSetAxisColor(TColor Value);
  ///@}
  /// The grid lines (FullGrid) and the grid labels.
  ///@{
  TColor GridColor() const;
  void FSetGridColor(TColor Value);
  ///@}
  /// Grid lines across the graphic area in GridColor and GridLineStyle
  /// (solid while sliding); otherwise ticks on the axes in AxisColor.
  ///@{
  bool FullGrid() const;
  void FSetFullGrid(bool Value);
  ///@}
  /// The full grid's pen style (psSolid, psDot, ...).
  ///@{
  TPenStyle GridLineStyle() const;
  void FSetGridLineStyle(TPenStyle Value);
  ///@}
  /// Numbers (or times) at the grid steps in the margins.
  ///@{
  bool Labels() const;
  void FSetLabels(bool Value);
  ///@}
  /// At the leading edge, scroll the picture (only the new strip is
  /// painted); otherwise jump a page (the default).
  ///@{
  bool Slide() const;
  void FSetSlide(bool Value);
  ///@}
  /// Keep the fed points, so that pans, zooms and resizes draw them again
  /// (HistoryLimit bounds the store).
  ///@{
  bool StoreData() const;
  void SetStoreData(bool Value);
  ///@}
  /// Frame-rate drawing of a live feed (off by default: each fed point is
  /// drawn as it comes). On, a fed point is stored (whatever StoreData says)
  /// and moves the window as it would move it off, sliding by whole pixels
  /// or paging, but nothing is drawn as it comes: the panel is drawn from
  /// the store once per display frame, through the reduced drawing of a
  /// full Draw, whatever the number of points that came. With AutoScale
  /// the value range's edges move as the points come, and its layout,
  /// OnAfterScale and the redraw follow at the frame, once (with Uniform,
  /// whose scales move together, the layout comes at once). A gesture or a
  /// window setter draws a frame whose points widened the range first. The
  /// controls draw the frame when they paint; a headless owner's host calls
  /// DrawFrame or the owner's DrawFrames. The triggered display draws its
  /// sweeps as without it. Turning it off draws a waiting frame.
  ///@{
  bool FrameDrawing() const;
  void FSetFrameDrawing(bool Value);
  ///@}
  /// Draws the frame the points fed since the last one wait for (a full
  /// Draw, after the waiting widening's layout); false, drawing nothing,
  /// when none waits. Any Draw of the panel draws it as well.
  bool DrawFrame();
  /// One scale for both axes (a world unit is as many pixels along x as along
  /// y): the axis with more pixels widens its window around its centre. A
  /// change lays the window out again; a stretch of one axis by the mouse
  /// switches it off.
  ///@{
  bool Uniform() const;
  void FSetUniform(bool Value);
  ///@}
  /// Draw only the visible stretch of a polyline (on by default);
  /// otherwise every vertex goes to the clipped line drawing.
  ///@{
  bool OutPlineCut() const;
  void SetOutPlineCut(bool Value);
  ///@}
  /// Widen the value range to take in each fed point. Setting it draws
  /// nothing.
  ///@{
  bool AutoScale() const;
  void FSetAutoScale(bool Value);
  ///@}
  /// Fed points joined by lines, or drawn as single pixels.
  ///@{
  TDrawType DrawType() const;
  void FSetDrawType(TDrawType Value);
  ///@}
  /// Where time runs (TDataOrientation). A change moves the y labels' room:
  /// left to right has 30 more pixels of left margin, top to bottom 10 more
  /// of top margin instead; the panel is laid out again.
  ///@{
  TDataOrientation Orientation() const;
  void FSetOrientation(TDataOrientation Value);
  ///@}
  /// Extra series drawn over the fed data (`Plines().Add()`); owned by
  /// the panel.
  ///@{
  TGraphPlines& Plines();
  void FSetPlines(const TGraphPlines& Value);
  ///@}
  /// The graphic area's width and height in bitmap pixels (set by the
  /// layout, SetBounds).
  ///@{
  std::int32_t Width() const;
  std::int32_t Height() const;
  ///@}
  /// The window's extent in world units along x and y.
  ///@{
  double WorldWidth() const;
  double WorldHeight() const;
  ///@}
  /// The window's edges as set (by these setters, a pan or zoom, AutoScale).
  /// A setter rebuilds the window from the new edge and the stored opposite
  /// one (swapped if they cross; equal edges keep the previous extent),
  /// raises OnAfterScale and redraws.
  ///@{
  double WorldLeft() const;
  void FSetWorldLeft(double Value);
  double WorldRight() const;
  void FSetWorldRight(double Value);
  double WorldTop() const;
  void FSetWorldTop(double Value);
  double WorldBottom() const;
  void FSetWorldBottom(double Value);
  ///@}
  /// The window actually shown: left and right, bottom and top of the
  /// graphic area in world units. The four edges above keep the values they
  /// were given (by their setters, a pan or zoom gesture, AutoScale) while
  /// the feed slides the view or jumps a page; these follow the view.
  ///@{
  double ShownLeft() const;
  double ShownRight() const;
  double ShownTop() const;
  double ShownBottom() const;
  ///@}
  /// Logical pixels between the panel's edges and its graphic area (room for
  /// the caption, units and labels); a caption or orientation change moves them.
  /// A setter lays the panel out and redraws, even for an unchanged value.
  ///@{
  std::int32_t MARGIN_LEFT() const;
  void FSetMARGIN_LEFT(std::int32_t Value);
  std::int32_t MARGIN_RIGHT() const;
  void FSetMARGIN_RIGHT(std::int32_t Value);
  std::int32_t MARGIN_TOP() const;
  void FSetMARGIN_TOP(std::int32_t Value);
  std::int32_t MARGIN_BOTTOM() const;
  void FSetMARGIN_BOTTOM(std::int32_t Value);
  ///@}
  /// Published last, so that stored forms keep their earlier order
  /// (StoredData.cpp). The most points StoreData keeps; 0: no limit of its
  /// own (the store's size limit still holds). When the store is full, the
  /// oldest max(1, HistoryLimit / 8) points go at once (rounded down to a
  /// multiple of 64 when that leaves some), so the store holds the newest
  /// points, at most HistoryLimit of them. A lower limit drops
  /// the oldest surplus at once; no redraw. Negative values are ignored.
  /// From 65,536 points on, the store is a ring (Data()): a drop moves its
  /// start, not the points kept, so no point costs more for it.
  ///@{
  std::int32_t HistoryLimit() const;
  void FSetHistoryLimit(std::int32_t Value);
  ///@}
  /// Time labels along x (TimeAxis.hpp), off (taNone) by default: x is then
  /// seconds since TimeStart (seconds since 1970-01-01 UTC, shown in UTC),
  /// the grid steps are time-like and fall on whole steps of the clock, and
  /// the labels read as the time of day or as elapsed time, without UnitsX.
  /// A new value lays the window out again and redraws.
  ///@{
  TTimeAxis TimeAxis() const;
  void FSetTimeAxis(TTimeAxis Value);
  ///@}
  /// The time of x = 0 for the time axis, in seconds since 1970-01-01 UTC.
  /// NaN and infinite values are ignored; redraws only with taTimeOfDay.
  ///@{
  double TimeStart() const;
  void FSetTimeStart(double Value);
  ///@}
  // The triggered display and the measurement cursors follow TimeStart in
  // the table: TriggerOn ... TriggerColor, MeasureCursors ... MeasureY2
  // (the sections below).
  /// The live channels (Channels.cpp), at least 1. Channel 0 is the panel's
  /// own trace; a higher count adds channels with default names and
  /// colours, a lower one removes the last channels with their points.
  /// Redraws. ChannelCount and Legend come last in the table.
  ///@{
  std::int32_t ChannelCount() const;
  void FSetChannelCount(std::int32_t Value);
  ///@}
  /// The most channels a panel takes: a stored form's count cannot make it
  /// allocate without bound. Counts above are ignored.
  static constexpr std::int32_t MaxChannels = 1024;
  /// A legend in the corner of the graphic area away from the leading edge
  /// (Legend.cpp): a swatch and the name of every channel; a left click on
  /// an entry shows or hides that channel. Off by default. Redraws.
  ///@{
  bool Legend() const;
  void FSetLegend(bool Value);
  ///@}
  /// Where the last Draw put the legend (empty when it drew none).
  TRect LegendRect() const;
  /// Raised with the panel as sender when a pan gesture ends (OnAfterPan) and
  /// when the window's extent changed (OnAfterScale: a zoom, a stretch, an edge
  /// setter, SetWorldZone).
  ///@{
  TNotifyEvent OnAfterPan;
  TNotifyEvent OnAfterScale;
  ///@}

  /// --- triggered display (TriggeredDisplay.cpp). Off by default: the panel
  /// draws as without it. On, the fed points go to a trigger (Trigger.hpp)
  /// instead of the live edge: they are stored (whatever StoreData says:
  /// the sweeps are drawn from the store) and nothing is drawn until a sweep
  /// is complete; then the window becomes that sweep's window, the trigger
  /// instant at PreTrigger of its width, and the panel redraws once (once
  /// per feed call however many sweeps it completed; a drain of the feed
  /// queues is one call). A complete sweep waits until every visible channel
  /// has been fed up to its right edge, so that channels fed in their own
  /// calls or queues show whole; a channel that stays behind holds it for
  /// two more drains or two more feed calls of the trigger's source at most,
  /// and is not waited for again until it is fed. The old sweep stays until
  /// then. Slide, jump and the follow state rest while it is on;
  /// switching it off puts the newest point on the leading edge again.
  ///@{
  bool TriggerOn() const;
  void FSetTriggerOn(bool Value);
  ///@}
  /// The channel whose values trigger (0: the live trace). A channel the
  /// panel does not have never triggers; auto mode then runs free on
  /// channel 0's time.
  ///@{
  std::int32_t TriggerSource() const;
  void FSetTriggerSource(std::int32_t Value);
  ///@}
  /// Which crossings of TriggerLevel trigger: rising, falling or either.
  ///@{
  TTriggerSlope TriggerSlope() const;
  void FSetTriggerSlope(TTriggerSlope Value);
  ///@}
  /// The level a crossing passes, in y units; the level marker follows it.
  ///@{
  double TriggerLevel() const;
  void FSetTriggerLevel(double Value);
  ///@}
  /// How far in y the signal must go back past the level before it may cross
  /// again (noise rejection), >= 0.
  ///@{
  double TriggerHysteresis() const;
  void FSetTriggerHysteresis(double Value);
  ///@}
  /// Auto (free run after TriggerAutoTimeout without a crossing), normal (wait
  /// for a crossing) or single (one sweep, then ArmTrigger).
  ///@{
  TTriggerMode TriggerMode() const;
  void FSetTriggerMode(TTriggerMode Value);
  ///@}
  /// The part of the sweep before the trigger instant, 0 .. 1.
  ///@{
  double PreTrigger() const;
  void FSetPreTrigger(double Value);
  ///@}
  /// The least x from one trigger instant to the next, >= 0.
  ///@{
  double TriggerHoldoff() const;
  void FSetTriggerHoldoff(double Value);
  ///@}
  /// Auto mode's wait for a crossing, in x; 0 (the default): one sweep width.
  ///@{
  double TriggerAutoTimeout() const;
  void FSetTriggerAutoTimeout(double Value);
  ///@}
  /// A sweep's width in x; 0 (the default): the window's width.
  ///@{
  double SweepWidth() const;
  void FSetSweepWidth(double Value);
  ///@}
  /// The markers at the trigger level and at the shown sweep's instant.
  ///@{
  TColor TriggerColor() const;
  void FSetTriggerColor(TColor Value);
  ///@}
  /// Waits for a new trigger from the newest point on (single mode: the
  /// next sweep); raises OnArmed.
  void ArmTrigger();
  /// The trigger's state, counts and sweeps.
  const TTrigger& Trigger() const;
  /// The sweep the window shows, once one was complete.
  const std::optional<TSweep>& ShownSweep() const;
  /// A sweep began (Trigger().Sweep() is it), and the trigger was armed
  /// (switched on, ArmTrigger, or ready again after a sweep).
  ///@{
  TNotifyEvent OnTriggered;
  TNotifyEvent OnArmed;
  ///@}
  /// A complete sweep became the window (ShownSweep) and was drawn: what the
  /// window shows, and so the cursors' read-out, changed. Once per feed call.
  TNotifyEvent OnSweepShown;

  /// --- measurement cursors (MeasureCursors.cpp). Two vertical cursors at
  /// x = MeasureX1, MeasureX2 and two horizontal ones at y = MeasureY1,
  /// MeasureY2, off by default. They are never drawn into the bitmap:
  /// DrawOverlay draws them (and, with MeasureBox, their read-out) over a
  /// copy of the picture, which the controls show and the headless owner
  /// gives as Picture(); a sliding picture cannot smear them. The user drags
  /// them in mmCursors; the host sets and reads them here.
  ///@{
  bool MeasureCursors() const;
  /// On with both x (or both y) equal, they are spread to a quarter and three
  /// quarters of the shown window.
  void FSetMeasureCursors(bool Value);
  ///@}
  /// The read-out box in the graphic area's top left corner, beside the
  /// legend where they would meet (on by default).
  ///@{
  bool MeasureBox() const;
  void FSetMeasureBox(bool Value);
  ///@}
  /// The cursors' and the read-out's colour (yellow by default).
  ///@{
  TColor MeasureColor() const;
  void FSetMeasureColor(TColor Value);
  ///@}
  /// The cursors' positions in world units; a change raises OnCursorsMoved
  /// and shows the overlay again (the bitmap is not redrawn).
  ///@{
  double MeasureX1() const;
  void FSetMeasureX1(double Value);
  double MeasureX2() const;
  void FSetMeasureX2(double Value);
  double MeasureY1() const;
  void FSetMeasureY1(double Value);
  double MeasureY2() const;
  void FSetMeasureY2(double Value);
  ///@}
  /// All four at once, one OnCursorsMoved; NaN and infinite values keep the
  /// position they would replace.
  void SetMeasurePositions(double X1, double X2, double Y1, double Y2);
  /// The positions, their differences and each channel's values at the
  /// vertical cursors (channel 0: the stored live trace).
  TMeasureReadout MeasureValues() const;
  /// Whether channel Channel's finite coordinates along the data axis (x
  /// left to right, y top to bottom) never fall, so that a span of them is
  /// found by bisection: its store's index knows it, reading only the points
  /// fed since it last looked. Exception for a channel the panel lacks.
  bool ChannelAscends(std::int32_t Channel) const;
  /// Whether DrawOverlay draws anything: the cursors, or a zoom rubber band
  /// being dragged (mmScale).
  bool HasOverlay() const;
  /// Draws the cursors and the read-out, then the rubber band, onto Canvas,
  /// a canvas over a copy of the owner's picture (same size and pixels).
  void DrawOverlay(TCanvas& Canvas) const;
  /// The cursor within a few pixels of P, nearest first: 0, 1 (x1, x2),
  /// 2, 3 (y1, y2), or -1.
  int MeasureCursorAt(const TPoint& P) const;
  /// A cursor moved (a drag, a setter).
  TNotifyEvent OnCursorsMoved;

  /// --- high-DPI (PixelRatio.cpp; the rules in chart/PixelRatio.hpp)
  /// Bitmap pixels per logical pixel of the owner's bitmap, 1 by default.
  /// Bounds, mapping, mouse positions and ScaleX are in bitmap pixels; the
  /// published lengths (margins, GraphicWidth, font sizes) stay logical and
  /// are drawn Ratio times larger. The owner sets it, then the bounds in its
  /// resized bitmap, then redraws; this lays out again but draws nothing.
  ///@{
  double PixelRatio() const;
  void SetPixelRatio(double Value);
  ///@}
  /// A length in logical pixels, in bitmap pixels at this panel's ratio.
  std::int32_t Px(std::int32_t Length) const;

  /// Pixels per world unit along x; the host advances time by 1 / ScaleX.
  double ScaleX() const;

  // --- world window and mapping (WorldWindow.cpp)
  /// Places the panel at R (pixels of the owner's bitmap) and lays it out:
  /// graphic area, scales and grid steps; draws nothing.
  void SetBounds(const TRect& R);
  /// Makes the stored edges (WorldLeft, ...) the shown window's and lays the
  /// panel out again; draws nothing.
  void UpdateProps();
  /// World units to pixels of the owner's bitmap and back (rounded half to
  /// even; pixels far outside are clamped).
  ///@{
  TPoint WorldToScreen(const TDPoint& P) const;
  TDPoint ScreenToWorld(const TPoint& P) const;
  ///@}
  /// Pixels of the owner's bitmap to pixels relative to the graphic area's
  /// corner (less the frame) and back.
  ///@{
  TPoint ScopeToIndicator(const TPoint& P) const;
  TPoint IndicatorToScope(const TPoint& P) const;
  ///@}
  /// Sets the window's x range (P[0] .. P[1], in either order) or y range,
  /// lays the panel out and raises OnAfterScale; draws nothing. An empty or
  /// unusable range keeps the previous extent.
  ///@{
  void SetWorldWidth(const TDPoint& P);
  void SetWorldHeight(const TDPoint& P);
  ///@}
  /// Sets both ranges from the corners P1 and P2 (Uniform: the zone's centre
  /// and the panel's aspect); raises OnAfterScale; draws nothing.
  void SetWorldZone(const TDPoint& P1, const TDPoint& P2);

  // --- rendering (Render.cpp; DrawGrid in Grid.cpp)
  /// Renders the whole panel into the owner's bitmap: background, grid,
  /// labels, caption, stored data, extra polylines and marks. Does not show
  /// it; the owner's Draw does.
  void Draw();
  /// One pixel at P if it falls inside the graphic area.
  void DrawPoint(const TDPoint& P, TColor Color);
  /// A line between two bitmap pixels with the canvas's pen, clipped to the
  /// graphic area less the trace's width.
  void DrawLine(const TPoint& P1, const TPoint& P2);
  /// Draws the extra polylines (Plines) in their colours and widths.
  void DrawPlines();
  /// Draws Pline's vertices (world units) in the graphic area, as lines or
  /// points, with Width in pixels.
  void DrawPline(TPline* Pline, TColor Color, std::int32_t Width, TDrawType DrawType);
  /// Draws the marks (AddMark) that fall inside the window.
  void DrawMarks();
  /// The grid (or ticks) and labels within Rect, in pixels of the bitmap.
  /// FullWidth (FullHeight): Rect's left and right (top and bottom) sides are
  /// the panel's own borders, and the margins are taken off them; otherwise
  /// they bound a strip of the graphic area (a slide's new strip).
  void DrawGrid(const TRect& Rect, bool FullWidth, bool FullHeight);

  // --- live feed and marks (Feed.cpp; ClearData in StoredData.cpp)
  /// Feeds one point: stored (StoreData), drawn from the previous point in
  /// GraphicColor, and the window slides or jumps a page at the leading edge
  /// (Slide). A NaN or infinite coordinate is a gap in the trace. Draws
  /// incrementally into the bitmap; the control shows it with the next frame.
  void AddPoint(const TDPoint& P);
  /// AddPoint for each point in order: the same pixels, stored data, window
  /// and events, with the store grown once per batch. The points must not
  /// lie in this panel's own store.
  void AddPoints(std::span<const TDPoint> Points);
  /// Point I is (X[I], Y[I]). Spans of different lengths raise Exception
  /// "TIndicator.AddPoints: X and Y differ in length" before anything changes.
  void AddPoints(std::span<const double> X, std::span<const double> Y);
  /// Whether the next point at or beyond the leading edge moves the window.
  /// Jump: always (a page starts at the previous finite point). Slide: the
  /// test AddPoint applies to the previous point, taken at the last fed
  /// point whose data coordinate is finite (a gap point moves nothing, but
  /// does not count as leaving): left to right, that point lies left of the
  /// right edge + 5 pixels; top to bottom, strictly below the top edge.
  /// Before the first point that point is (0, 0), as for AddPoint.
  bool FollowsLiveEdge() const;
  /// Puts the newest fed point (the last with a finite data coordinate) on
  /// the leading edge, keeping the window's width and the value axis (top to
  /// bottom: the edge goes just above the point, so the slide test holds),
  /// then redraws through the owner (unless it is locked). Nothing happens
  /// before the first finite point. Raises no pan or scale event.
  void ResumeFollowing();
  /// Raised when FollowsLiveEdge() differs from what it was when last
  /// checked. Checked after each fed point, by ResumeFollowing and by
  /// ClearData: a pan that takes the leading point out of view is reported
  /// with the next point fed (ClearData alone changes nothing here).
  TNotifyEvent OnFollowChanged;
  /// How many more points any channel's store takes before its oldest are
  /// dropped (a feed's drain schedules the drop); a huge number without
  /// stored data.
  std::int64_t PointsBeforeHistoryDrop() const;
  /// Moves the window along the feed's axis by Distance world units or by
  /// Pixels, scrolling the graphic area's picture (only the new strip is
  /// painted clear). Negative or tiny moves do nothing.
  ///@{
  void SlideWorld(double Distance);
  void SlideScreen(std::int32_t Pixels);
  ///@}
  /// A mark at Position along the feed's axis (x left to right, y top to
  /// bottom): a line across the graphic area in MarkColor with Text beside
  /// it, drawn from the next Draw on.
  void AddMark(double Position, const std::string& Text);
  /// Removes every mark; seen at the next Draw.
  void ClearMarks();
  /// Empties the stored points, which otherwise grow for the life of the panel.
  void ClearData();

  /// --- channels (Channels.cpp). Channel 0 is the panel's own trace: its
  /// points are Data(), its pen GraphicColor, GraphicWidth and DrawType, and
  /// AddPoint(P) feeds it. Every channel has its own stored points (with the
  /// same StoreData, HistoryLimit and index), pen and visibility; a hidden
  /// channel is still stored but neither drawn nor autoscaled. Slide and jump
  /// follow the newest data coordinate of any channel: a point behind it, of
  /// another channel than the one that fed it, moves no window. A channel
  /// index out of range raises Exception before anything changes.
  /// Appends a channel and returns its index; Exception at MaxChannels.
  std::int32_t AddChannel(const std::string& Name, TColor Color);
  const std::string& ChannelName(std::int32_t Channel) const;
  void SetChannelName(std::int32_t Channel, const std::string& Value);
  /// For channel 0 these are GraphicColor, GraphicWidth and DrawType.
  TColor ChannelColor(std::int32_t Channel) const;
  void SetChannelColor(std::int32_t Channel, TColor Value);
  /// Widths below 1 are ignored.
  std::int32_t ChannelWidth(std::int32_t Channel) const;
  void SetChannelWidth(std::int32_t Channel, std::int32_t Value);
  TDrawType ChannelDrawType(std::int32_t Channel) const;
  void SetChannelDrawType(std::int32_t Channel, TDrawType Value);
  bool ChannelVisible(std::int32_t Channel) const;
  void SetChannelVisible(std::int32_t Channel, bool Value);
  /// The channel's stored points (channel 0: Data()); writing through the
  /// non-const form has the effect it has on Data().
  TPline& ChannelData(std::int32_t Channel);
  const TPline& ChannelData(std::int32_t Channel) const;
  /// AddPoint and AddPoints for one channel: the same road as channel 0's.
  void AddPoint(std::int32_t Channel, const TDPoint& P);
  void AddPoints(std::int32_t Channel, std::span<const TDPoint> Points);
  /// One x for every channel: point (X, Values[K]) to channel K, in channel
  /// order, as AddPoint(K, ...) would. Values must hold ChannelCount()
  /// values, or Exception is raised before anything changes.
  void AddSample(double X, std::span<const double> Values);
  void AddSample(double X, std::initializer_list<double> Values) {
    AddSample(X, std::span<const double>(Values.begin(), Values.size()));
  }
  /// A batch of samples: sample I is X[I] with the ChannelCount() values
  /// Values[I * ChannelCount() ...]; other lengths raise Exception before
  /// anything changes. The stores grow once per batch.
  void AddSamples(std::span<const double> X, std::span<const double> Values);
  /// Raised after a click on the legend showed or hid a channel.
  std::function<void(TIndicator&, std::int32_t Channel)> OnChannelToggled;

  // --- mouse interaction (Mouse.cpp). The owner forwards presses inside
  // the graphic area only, and every move and release; Click (left button,
  // not a double click) comes before the MouseUp of the same press.
  /// The owner's mouse events, in pixels of the owner's bitmap; MouseMode
  /// decides what they do.
  ///@{
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void MouseMove(TShiftState Shift, int X, int Y);
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  void Click();
  ///@}
  /// Ends a press in progress without its release: no handler runs and no
  /// event is raised, and an update lock the press took is ended (with one
  /// redraw). For a panel that leaves its control mid-gesture.
  void CancelGesture();
  /// Sets the owner's cursor at once.
  void SetFastCursor(TCursor Cursor);
  /// Left and top inclusive, right and bottom exclusive.
  bool PtInGraphicRect(const TPoint& P) const;
  /// The press in progress, for an owner that routes the mouse between
  /// panels: its buttons and keys, the last point a move reached, and
  /// whether a press inside the graphic area is still held.
  ///@{
  TShiftState DownShift() const;
  const TPoint& MovePoint() const;
  bool PressedInside() const;
  ///@}

  // --- read access for hosts
  /// The panel's rectangle and its graphic area's (inside the frame), in pixels
  /// of the owner's bitmap.
  ///@{
  const TRect& BoundsRect() const;
  const TRect& GraphicRect() const;
  ///@}
  /// The world point at the graphic area's top-left corner: ShownLeft,
  /// ShownTop.
  ///@{
  double OriginX() const;
  double OriginY() const;
  ///@}
  /// Pixels per world unit along y.
  double ScaleY() const;
  /// The grid's steps in world units, chosen at the last layout.
  ///@{
  double GridStepX() const;
  double GridStepY() const;
  ///@}
  /// The last point fed, gaps included.
  const TDPoint& LastPoint() const;
  /// The stored points. Editing through the non-const form, or through a
  /// reference kept from it, is allowed at any time: the next Draw reads the
  /// points again to index them (O(n) once after an edit, nothing for
  /// appends or reading). Writes through vertex addresses (GetVertex) need
  /// TPline::Changed() after them, as for the polyline's own bounds. A
  /// history bounded at 65,536 points or more lives in a ring
  /// (TPline::InRing, HistoryLimit): it reads and edits as any polyline, its
  /// vertices stay contiguous, and a change of its capacity moves it back
  /// to an ordinary buffer (the next drop takes it into a ring again).
  ///@{
  TPline& Data();
  const TPline& Data() const;
  ///@}
  /// The marks' positions and texts, index for index (AddMark appends to both).
  ///@{
  TPline& MarkPositions();
  TStringList& MarkTexts();
  ///@}
  /// The canvas of the owner's bitmap, showing the whole picture (a held
  /// graphic area is settled first).
  TCanvas* BitmapCanvas() const;
  /// The canvas over what the window shows, as the owner handed it. The
  /// panel draws nothing there: the rubber band is part of its overlay.
  TCanvas* ScreenCanvas() const;

  /// Puts a graphic area held while sliding back into the owner's bitmap;
  /// the next slide holds it again. (Scrolling.cpp)
  void SettleScroll();
  /// The held graphic area, if any.
  bool HeldArea(TIndicatorOwner::THeldArea& Held) const;

private:
  /// Everything the panel holds, in the types that own each part
  /// (detail/PanelState.hpp); FView, FLive, FSettings and FGesture are its
  /// view, live edge, published settings' stores and press in progress.
  std::unique_ptr<detail::TPanelState> FState;
  detail::TView& FView;
  detail::TLiveEdge& FLive;
  detail::TPanelSettings& FSettings;
  detail::TGesture& FGesture;

  /// The engine's roads over the panel's state, each in its own file pair
  /// (chart/detail/): a change to any of them recompiles chart/ alone.
  friend struct detail::TFeedRoad;
  friend class detail::TScrollDrawing;
  friend struct detail::TStores;
  friend struct detail::TMouseRoad;
  friend struct detail::TPainting;
  friend struct detail::TPanelEvents;
  friend struct detail::TTriggeredFeed;
  friend struct detail::TBatchSegments;
  /// The items drawn besides the traces (detail/PanelItem.hpp) read the
  /// panel's settings.
  friend class detail::TMarks;
  friend class detail::TTriggerMarkers;
  friend class detail::TPlinesItem;
  friend class detail::TGridItem;
  friend class detail::TCursorsItem;
  friend class detail::TBandItem;
  friend class detail::TLegendItem;
  friend struct detail::TStoreIndexAccess;
  /// Tests read the press state and set the store limit through it.
  friend struct TIndicatorTestAccess;
};

// ===================================================== TOffscreenScope

/// A single-panel owner without a window: renders its indicator into its
/// own bitmap with the redraw and update-lock rules of the single-panel
/// scope control, so that charts can be drawn headless (tests, PNG export).
///
/// Threads: a TOffscreenScope and everything it owns (its panel, bitmap,
/// canvases and fonts) is used by one thread at a time. Independent scopes
/// may be built, drawn and freed at the same time on different threads (a
/// server rendering PNGs in a thread pool): text drawing shares one set of
/// font and glyph caches that guards itself (platform/Text.hpp), the count
/// of live polylines is atomic, and a panel keeps no other process-wide
/// state. The cursor table is filled once at start-up, before any thread.
class TOffscreenScope : public TIndicatorOwner {
public:
  /// A 100 x 100 panel, window x -10 .. 10, y -1 .. 1, nothing drawn yet.
  TOffscreenScope();
  ~TOffscreenScope() override;

  /// Sizes below 50 become 50; redraws unless locked. Logical pixels: the
  /// bitmap has PixelRatio() times as many (chart/PixelRatio.hpp).
  void SetBounds(std::int32_t Width, std::int32_t Height);
  /// The picture's size in logical pixels.
  ///@{
  std::int32_t Width() const { return FLogicalWidth; }
  std::int32_t Height() const { return FLogicalHeight; }
  ///@}
  /// Renders at Ratio bitmap pixels per logical pixel (a PNG at 2x): the
  /// bitmap and the panel are sized again and redrawn unless locked. A ratio
  /// outside MinPixelRatio .. MaxPixelRatio (or NaN) is refused with
  /// Exception and changes nothing. PixelRatio() is the ratio drawn at:
  /// lower than the one asked for where the bitmap would pass
  /// MaxBitmapPixels or the memory to be had (chart/PixelRatio.hpp).
  ///@{
  double PixelRatio() const { return FIndicator->PixelRatio(); }
  void SetPixelRatio(double Ratio);
  ///@}

  void Draw() override;
  /// The fill around the panel (the panel's own is TIndicator::Background).
  TColor Background() const { return FBackground; }
  /// Stores the colour (also when unchanged) and redraws unless locked.
  void FSetBackground(TColor Value);
  std::optional<TColor> FillColor() const override { return FBackground; }

  /// The panel, owned by the scope, over the whole bitmap.
  TIndicator& Indicator() { return *FIndicator; }
  /// The whole picture: graphic areas held while sliding are settled first.
  TBitmap& Bitmap() {
    SettlePanels();
    return FBitmap;
  }
  /// How many times Draw ran.
  int DrawCount() const { return FDrawCount; }
  /// What a window would show: the bitmap with the panel's overlay (its
  /// measurement cursors, a rubber band being dragged) drawn over a copy.
  void Picture(TBitmap& Into);

  TNotifyEvent* ScopeOnAfterPan() override { return &OnAfterPan; }
  TNotifyEvent* ScopeOnAfterScale() override { return &OnAfterScale; }
  /// The scope's own after-pan and after-scale events, raised after the
  /// panel's (not while the scope is locked, except at a gesture's end).
  ///@{
  TNotifyEvent OnAfterPan;
  TNotifyEvent OnAfterScale;
  ///@}

private:
  TBitmap FBitmap;
  /// Stands in for the control's window canvas: a second canvas over the
  /// same bitmap.
  TCanvas FScreenCanvas{FBitmap};
  /// False until the constructor is done: no automatic redraw before.
  bool FReady = false;
  TColor FBackground = clBlack;
  std::unique_ptr<TIndicator> FIndicator;
  int FDrawCount = 0;
  std::int32_t FLogicalWidth = 0;
  std::int32_t FLogicalHeight = 0;
  double FAskedRatio = 1;
};

}  // namespace quorvadel
