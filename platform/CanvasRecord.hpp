/// \file
/// What a canvas tells of its drawing calls: the sink interface it calls for
/// each one while a sink is set, and the record (TCanvasRecord) with the
/// sink that fills it (TCanvasRecorder), which the kept static picture
/// compares to know that drawing it again would change nothing.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

#include "platform/Graphics.hpp"

namespace quorvadel {

class TCanvas;

/// A canvas's drawing calls as data, in order, each with the pen, brush,
/// font and origin it ran with: two equal records drew the same pixels over
/// the same picture. A cache of a drawn picture compares them to know that
/// drawing it again would change nothing.
struct TCanvasRecord {
  std::vector<std::uint64_t> Calls;
  /// What TextOut and TextRect returned, in order.
  std::vector<TRect> Ink;
  /// A call whose pixels depend on more than the record holds (BitBlt
  /// copies another picture): never equal to any record.
  bool Opaque = false;
  void Clear() {
    Calls.clear();
    Ink.clear();
    Opaque = false;
  }
  bool Same(const TCanvasRecord& Other) const { return !Opaque && !Other.Opaque && Calls == Other.Calls; }
};

/// Told of each drawing call of a canvas while set (TCanvas::SetSink), before
/// the call writes any pixel, with the canvas in the state the call runs
/// with. Op names the call (the canvas's own below 1000, writers of pixels
/// outside the canvas's calls from 1000 on).
class TCanvasSink {
public:
  virtual ~TCanvasSink() = default;
  /// A call with its arguments; false: the call writes no pixel (it still
  /// moves the pen).
  virtual bool Call(const TCanvas& Canvas, std::uint64_t Op, std::initializer_list<std::int64_t> Args,
                    std::span<const std::int32_t> More = {}) = 0;
  /// A text call: its arguments, the text and the font go in.
  virtual bool TextCall(const TCanvas& Canvas, std::uint64_t Op, std::initializer_list<std::int64_t> Args,
                        std::string_view Text) = 0;
  /// What a text call that wrote no pixel returns as its ink.
  virtual TRect SkippedInk() = 0;
  /// The ink a text call returned.
  virtual void Ink(const TRect& Ink) = 0;
  /// A call whose pixels depend on more than its arguments (a copy of
  /// another picture); false: it writes no pixel.
  virtual bool OpaqueCall() = 0;
  /// Whether the calls write no pixel.
  virtual bool Dry() const = 0;
};

/// Appends every call to a record. Dry: the calls write no pixel, and the
/// text calls return what the call at the same place of Replay returned
/// (empty past its end), which is right whenever the two records come out
/// equal.
class TCanvasRecorder final : public TCanvasSink {
public:
  void Start(TCanvasRecord& Into, bool Dry, const TCanvasRecord* Replay) {
    FRecord = &Into;
    FDry = Dry;
    FReplay = Replay;
  }
  bool Call(const TCanvas& Canvas, std::uint64_t Op, std::initializer_list<std::int64_t> Args,
            std::span<const std::int32_t> More = {}) override;
  bool TextCall(const TCanvas& Canvas, std::uint64_t Op, std::initializer_list<std::int64_t> Args,
                std::string_view Text) override;
  TRect SkippedInk() override;
  void Ink(const TRect& Ink) override { FRecord->Ink.push_back(Ink); }
  bool OpaqueCall() override {
    FRecord->Opaque = true;
    return !FDry;
  }
  bool Dry() const override { return FDry; }

private:
  void State(const TCanvas& Canvas, bool WithFont);
  void Text(std::string_view Text);

  TCanvasRecord* FRecord = nullptr;
  const TCanvasRecord* FReplay = nullptr;
  bool FDry = false;
};

}  // namespace quorvadel
