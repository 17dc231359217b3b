// High-DPI: how the engine turns the lengths a host gives in logical pixels
// (Qt's device-independent pixels) into pixels of a bitmap drawn at a
// device pixel ratio, and back. Pure functions, tested without a bitmap.
//
// A panel draws in its bitmap's pixels. At ratio 1 those are the logical
// pixels and every function here is the identity. At a ratio R the owner
// sizes its bitmap R times larger and sets the panel's PixelRatio(): its
// margins, pen widths, tick lengths, label gaps, grid spacing and font
// heights are then R times as many bitmap pixels, while the published
// properties keep their logical values (a margin of 40 reads 40 at any
// ratio).
//
// Rounding (the same rule everywhere, so that 1.5 is consistent): a length
// becomes the nearest whole number of bitmap pixels, halves away from zero,
// and a length that was not 0 never becomes 0. So at 1.5 a 1-pixel pen is 2
// bitmap pixels wide, a 3-pixel tick 5 (4.5 rounded up), a 40-pixel margin
// 60. Ratios below 1 / 64 or above 64 are clamped; NaN, infinite, zero and
// negative ones are no ratio at all and count as 1.
//
// Memory: an owner's bitmap holds at most MaxBitmapPixels pixels. Where the
// logical size at the ratio asked for would need more (or the memory cannot
// be had), the owner draws at the largest ratio that fits (FitBitmap), and
// its panels' PixelRatio() says which.
//
// What stays one bitmap pixel at every ratio: the frame's outline (the
// graphic area starts right inside it, as the mapping assumes) and lines
// drawn with a styled pen (dotted grid lines, the zoom rubber band), whose
// pattern is defined per pixel.
#pragma once

#include <cstdint>

#include "platform/Graphics.hpp"

namespace quorvadel {

class TBitmap;

/// The ratios a host may ask for.
inline constexpr double MinPixelRatio = 1.0 / 64;
inline constexpr double MaxPixelRatio = 64;
/// The largest bitmap an owner makes: 2^26 pixels (256 MB), 8192 x 8192 or
/// a 4K screen at ratio 2 with room to spare.
inline constexpr std::int64_t MaxBitmapPixels = std::int64_t{1} << 26;

// The ratio as the engine uses it: within [MinPixelRatio, MaxPixelRatio];
// 1 for NaN, infinities, zero and negative values.
double UsablePixelRatio(double Ratio);

// Sizes Bitmap for Width x Height logical pixels at Ratio, or, where that
// would pass MaxBitmapPixels or the memory to be had, at the largest ratio
// below it that fits (down to MinPixelRatio; past it the bitmap's sides are
// cut to fit). Returns the ratio the bitmap is at; never throws
// std::bad_alloc (at worst the bitmap keeps its size, and 0 is returned).
double FitBitmap(TBitmap& Bitmap, std::int32_t Width, std::int32_t Height, double Ratio);

// Length (logical pixels, either sign) in bitmap pixels at Ratio; exactly
// Length at ratio 1. Saturates at the 32-bit range.
std::int32_t ScaledLength(std::int32_t Length, double Ratio);

// A point or rectangle in logical pixels, in bitmap pixels: each coordinate
// scaled by the rule above (so a rectangle's edges land where its sides'
// lengths from the origin do).
TPoint ScaledPoint(const TPoint& P, double Ratio);
TRect ScaledRect(const TRect& R, double Ratio);

// A position in logical pixels (fractions allowed: Qt's event positions) in
// bitmap pixels: the nearest pixel, halves away from zero. At ratio 1 this
// is the rounding Qt's QPointF::toPoint applies.
std::int32_t DevicePosition(double Logical, double Ratio);
// A bitmap pixel in logical pixels, rounded to the nearest (halves away
// from zero); the inverse of DevicePosition for whole logical positions.
std::int32_t LogicalPosition(std::int32_t Device, double Ratio);

}  // namespace quorvadel
