/// \file
/// The switchboard of the engine's fast paths: one flag for each, held by
/// the owner (TIndicatorOwner::FastPaths) and read where the fast path
/// branches off its plain form. Off, a path takes that plain form, with the
/// same pixels, events, stored data and changed areas (test_differential
/// runs random streams with them on and off). All are on by default; they
/// are there to prove that and to measure what each saves.
#pragma once

#include <span>

#include "platform/Canvas.hpp"

namespace quorvadel {

struct TFastPaths {
  /// A sliding panel holds its graphic area in a buffer longer than itself
  /// (Scrolling.cpp): a scroll costs the new strip instead of a copy of the
  /// area. Stops paying when the area is small or the feed rarely slides.
  /// Owners that cannot paint a held area have it off (a bare
  /// TIndicatorOwner). Off, the slide copies within the bitmap and, where a
  /// layer could hold the area, keeps the strip's drawing to the area as a
  /// layer does. bench_live's "Slide+Refresh vs area copy".
  bool ScrollLayer = true;
  /// The owner's Draw keeps the picture under the data and, when it would
  /// come out the same, puts back only what the data covered
  /// (StaticLayers.cpp). Stops paying when the data covers over an eighth
  /// of the bitmap (it then draws afresh by itself) or every Draw changes
  /// the layers (a pan). bench_large's "Draw 10k, layers drawn afresh" and
  /// "3 panels, 1k visible: kept".
  bool StaticPicture = true;
  /// AddPoints draws a run of its segments at once instead of one by one
  /// (Feed.cpp): through the reduced chain, from the store's summary. Stops
  /// paying when every point slides (runs of one or two). bench_chart's
  /// "Feed 100k, batches of 1k" vs "Feed 100k, slide".
  bool DeferredSegments = true;
  /// A sliding batch forecasts its scrolls and paints nothing for its
  /// leading points whose pixels the rest of it scrolls out
  /// (PaintSkippedLead, FPaintSkipped). Stops paying for batches shorter
  /// than an area's length of scroll. bench_chart's "Feed 100k, batches of
  /// 1k" (each batch slides a point at a time).
  bool SkippedLead = true;
  /// Lines settled column by column, dense columns from the block summary
  /// (ReducedDraw.cpp) instead of every segment through DrawLine. Stops
  /// paying when there are fewer vertices than columns (DrawChainReduced
  /// then batches them). bench_large's "Draw 1M, every segment".
  bool ReducedLines = true;
  /// Points marked in an occupancy bitmap and each pixel written once
  /// (DrawPointsReduced) instead of DrawPoint per vertex. Stops paying when
  /// points rarely share a pixel. bench_large's "Draw 1M points, every
  /// point".
  bool ReducedPoints = true;
  /// The full grid's straight lines as runs of pixels, the horizontal rows
  /// kept between a slide's strips and drawn in one call with one changed
  /// area (detail/GridRows.hpp). Off, the rows are mapped on every call
  /// and each line is a run of its own, noted on its own. Stops paying with
  /// few grid lines. bench_live's "Slide+Refresh vs area copy" (a strip a
  /// point crosses every row).
  bool GridRuns = true;
  /// Glyph coverage blended four pixels at a time (platform/detail/Blend.hpp)
  /// instead of one. Stops paying for glyph rows under four pixels.
  /// bench_text's "Glyph blend, four at a time vs one".
  bool GlyphBlend = true;
  /// World-to-pixel rounding as one conversion instruction
  /// (detail/Numeric.hpp) instead of nearbyint's library call. Never stops
  /// paying where the instruction exists (x86-64). bench_chart's "Rounding
  /// of mapped points: one instruction vs portable".
  bool Rounding = true;
  /// LineTo's branch-free path for solid 1-pixel lines of up to 3 pixels
  /// (platform/Canvas.cpp) instead of the general line. Stops paying for
  /// longer segments (they take the general line anyway). bench_raster's
  /// "LineTo short vs general".
  bool ShortLines = true;

  bool operator==(const TFastPaths&) const = default;

  /// Every flag off: the plain form of everything.
  static TFastPaths AllOff();
  /// What reaches the canvases the owner's panels draw on.
  TCanvasPaths Canvas() const { return {ShortLines, GlyphBlend}; }
};

/// The flags by name, for tests and benchmarks that go through them all.
struct TFastPathFlag {
  const char* Name;
  bool TFastPaths::*Flag;
};
std::span<const TFastPathFlag> FastPathFlags();

/// What a panel without an owner runs: everything on.
inline constexpr TFastPaths AllFastPaths{};

}  // namespace quorvadel
