// The record of a canvas's calls (platform/CanvasRecord.hpp).
#include "platform/CanvasRecord.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/Bitmap.hpp"
#include "platform/Canvas.hpp"

namespace quorvadel {

namespace {

// Flattens canvas calls into one stream of 64-bit words, so that comparing two records is a plain
// vector comparison. A call goes in as its code, its arguments, its extra points or text, and then
// the drawing state it runs with. The result tells the canvas whether to draw; on a dry run,
// SkippedInk supplies the rectangle a text call returns.
std::uint64_t Word(std::int64_t V) { return static_cast<std::uint64_t>(V); }

}  // namespace

// System colours are recorded resolved: the same TColor may stand for
// another pixel later.
void TCanvasRecorder::State(const TCanvas& Canvas, bool WithFont) {
  std::vector<std::uint64_t>& R = FRecord->Calls;
  const TPen& Pen = Canvas.Pen();
  const TBrush& Brush = Canvas.Brush();
  const TPoint Origin = Canvas.Origin();
  R.push_back(ColorToPixel(Pen.Color) | std::uint64_t{Pen.Style} << 32 | std::uint64_t{Pen.Mode} << 40 |
              std::uint64_t{Brush.Style} << 48);
  R.push_back(Word(Pen.Width));
  // The shift drops the sign extension of a negative X, so -1 fills just the upper half and leaves
  // the colour intact.
  R.push_back(ColorToPixel(Brush.Color) | Word(Origin.X) << 32);
  R.push_back(Word(Origin.Y));
  if (!WithFont) return;
  const TFont& Font = Canvas.Font();
  R.push_back(ColorToPixel(Font.Color()) | std::uint64_t{Font.Style()} << 32 | std::uint64_t{Font.Charset()} << 40 |
              std::uint64_t{Font.Pitch()} << 48);
  R.push_back(Word(Font.Height()));
  Text(Font.Name());
}

// Length first, then the bytes eight to a word.
void TCanvasRecorder::Text(std::string_view Text) {
  std::vector<std::uint64_t>& R = FRecord->Calls;
  R.push_back(Text.size());
  for (std::size_t K = 0; K < Text.size(); K += 8) {
    // Zeroed first because the last copy may be short: 11 bytes give the length, one full word and
    // one with three bytes used.
    std::uint64_t W = 0;
    std::memcpy(&W, Text.data() + K, std::min<std::size_t>(8, Text.size() - K));
    R.push_back(W);
  }
}

TRect TCanvasRecorder::SkippedInk() {
  // The count of inks so far is this call's place in the replay, so an empty result must be pushed
  // too.
  const std::size_t K = FRecord->Ink.size();
  const TRect Ink = FReplay != nullptr && K < FReplay->Ink.size() ? FReplay->Ink[K] : TRect{};
  FRecord->Ink.push_back(Ink);
  return Ink;
}

bool TCanvasRecorder::Call(const TCanvas& Canvas, std::uint64_t Op, std::initializer_list<std::int64_t> Args,
                           std::span<const std::int32_t> More) {
  FRecord->Calls.push_back(Op);
  for (const std::int64_t A : Args) FRecord->Calls.push_back(Word(A));
  // The count keeps a variable-length list distinct from the state words after it.
  FRecord->Calls.push_back(More.size());
  for (const std::int32_t A : More) FRecord->Calls.push_back(Word(A));
  State(Canvas, false);
  return !FDry;
}

bool TCanvasRecorder::TextCall(const TCanvas& Canvas, std::uint64_t Op, std::initializer_list<std::int64_t> Args,
                               std::string_view Text) {
  FRecord->Calls.push_back(Op);
  for (const std::int64_t A : Args) FRecord->Calls.push_back(Word(A));
  this->Text(Text);
  State(Canvas, true);
  return !FDry;
}

}  // namespace quorvadel
