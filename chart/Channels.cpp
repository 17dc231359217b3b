// The live channels of a panel beside its own trace (channel 0): their
// appearance, their stores, feeding them one point, a batch or a sample of
// all at one x, and drawing them in a full Draw. The feed's road for one
// point is FeedPoint (Feed.cpp); the stores are kept by StoredData.cpp.
//
// Contents
//   1. Default names and colours
//   2. Count, AddChannel, Assign
//   3. Appearance and stores
//   4. Feeding: AddPoint, AddPoints, AddSample, AddSamples
//   5. DrawChannels
#include "chart/detail/PanelState.hpp"
#include "chart/detail/TriggeredFeed.hpp"
#include "chart/detail/Channels.hpp"
#include "chart/detail/TriggeredRange.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/Exceptions.hpp"

namespace quorvadel {

using detail::TFeedRoad;
using detail::TPainting;
using detail::TStores;
using detail::TTriggeredFeed;

// ========================================== default names and colours

TColor detail::DefaultChannelColor(std::int32_t Index) {
  // Yellow, aqua, fuchsia, lime, orange, sky blue, pink, white; channel 0
  // takes the panel's GraphicColor.
  static constexpr std::array<TColor, 8> Palette{0x00FFFF, 0xFFFF00, 0xFF00FF, 0x00FF00,
                                                 0x0080FF, 0xFFA040, 0x8080FF, 0xFFFFFF};
  // The index wraps round the eight colours: 8 gives yellow again, 9 aqua. The cast to an unsigned
  // type keeps the subscript inside the array whatever index comes in.
  return Palette[static_cast<std::size_t>(Index) % Palette.size()];
}

// Names count from one while indices count from zero, so index 1 becomes "Channel 2".
std::string detail::DefaultChannelName(std::int32_t Index) { return "Channel " + std::to_string(Index + 1); }

// ================================================ count, AddChannel

TColor TIndicator::GraphicColor() const { return detail::TStores::ChannelAt(*this, 0).Color; }
std::int32_t TIndicator::GraphicWidth() const { return detail::TStores::ChannelAt(*this, 0).Width; }
TDrawType TIndicator::DrawType() const { return detail::TStores::ChannelAt(*this, 0).DrawType; }

std::int32_t TIndicator::ChannelCount() const { return static_cast<std::int32_t>(FState->Channels.size()); }

// The gate for the public per-channel methods: they call it before ChannelAt, so a bad index ends
// in an exception that names the calling method, given in Where, and the range allowed now.
void detail::TStores::CheckChannel(const TIndicator& Panel, std::int32_t Channel, const char* Where) {
  if (Channel < 0 || Channel >= detail::TStores::Count(Panel))
    throw Exception(std::string("TIndicator.") + Where + ": channel " + std::to_string(Channel) +
                    " out of range 0.." + std::to_string(detail::TStores::Count(Panel) - 1));
}

// The new channel goes to the end and starts with channel 0's width and draw type as they are at
// this moment; later changes to channel 0 do not reach it. The limit is tested first, so a refused
// call leaves the panel as it was.
std::int32_t TIndicator::AddChannel(const std::string& Name, TColor Color) {
  if (ChannelCount() >= MaxChannels)
    throw Exception("TIndicator.AddChannel: a panel holds at most " + std::to_string(MaxChannels) + " channels");
  auto Ch = std::make_unique<detail::TChannel>();
  Ch->Name = Name;
  Ch->Color = Color;
  Ch->Width = GraphicWidth();
  Ch->DrawType = TStores::ChannelAt(*this, 0).DrawType;
  FState->Channels.push_back(std::move(Ch));
  UpdateOwnerView();
  return ChannelCount() - 1;
}

// Counts below 1 or above MaxChannels are ignored.
void TIndicator::FSetChannelCount(std::int32_t Value) {
  if (Value < 1 || Value > MaxChannels || Value == ChannelCount()) return;
  if (Value < ChannelCount()) {
    // Dropping the tail destroys those channels with their stores, so references got from
    // ChannelData for them dangle afterwards. Channel 0 survives because Value is at least 1.
    FState->Channels.resize(static_cast<std::size_t>(Value));
    // The leader may be gone: channel 0 leads from its last point on.
    if (FLive.LeadChannel >= Value) FLive.LeadChannel = 0;
    UpdateOwnerView();
    return;
  }
  // One redraw for the lot.
  const bool Lock = FState->Owner != nullptr && !FState->Owner->FUpdating;
  // An update already open on the owner is left to whoever opened it; only one begun here is ended
  // below.
  if (Lock) FState->Owner->BeginUpdate();
  // AddChannel raises the count on each pass. Going from 1 to 3 adds "Channel 2" with palette
  // entry 0 (yellow), then "Channel 3" with entry 1 (aqua): the colour index is one lower because
  // channel 0 takes no palette entry.
  while (ChannelCount() < Value)
    AddChannel(detail::DefaultChannelName(ChannelCount()), detail::DefaultChannelColor(ChannelCount() - 1));
  if (Lock) FState->Owner->EndUpdate();
}

// Copies appearance only; the stored points stay with each panel. The count is matched first so
// that the setters below find every index in range.
void detail::TStores::AssignChannels(TIndicator& Panel, const TIndicator& Source) {
  Panel.FSetChannelCount(Source.ChannelCount());
  for (std::int32_t K = 0; K < detail::TStores::Count(Panel); ++K) {
    Panel.SetChannelName(K, Source.ChannelName(K));
    Panel.SetChannelColor(K, Source.ChannelColor(K));
    Panel.SetChannelWidth(K, Source.ChannelWidth(K));
    Panel.SetChannelDrawType(K, Source.ChannelDrawType(K));
    Panel.SetChannelVisible(K, Source.ChannelVisible(K));
  }
}

// =========================================== appearance and stores

const std::string& TIndicator::ChannelName(std::int32_t Channel) const {
  TStores::CheckChannel(*this, Channel, "ChannelName");
  return TStores::ChannelAt(*this, Channel).Name;
}

void TIndicator::SetChannelName(std::int32_t Channel, const std::string& Value) {
  TStores::CheckChannel(*this, Channel, "SetChannelName");
  if (TStores::ChannelAt(*this, Channel).Name == Value) return;
  TStores::ChannelAt(*this, Channel).Name = Value;
  // The name is redrawn only where a legend shows it; without one the change costs no repaint.
  if (FSettings.Legend) UpdateOwnerView();
}

TColor TIndicator::ChannelColor(std::int32_t Channel) const {
  TStores::CheckChannel(*this, Channel, "ChannelColor");
  return TStores::ChannelAt(*this, Channel).Color;
}

void TIndicator::SetChannelColor(std::int32_t Channel, TColor Value) {
  TStores::CheckChannel(*this, Channel, "SetChannelColor");
  if (TStores::ChannelAt(*this, Channel).Color == Value) return;
  TStores::ChannelAt(*this, Channel).Color = Value;
  UpdateOwnerView();
}

std::int32_t TIndicator::ChannelWidth(std::int32_t Channel) const {
  TStores::CheckChannel(*this, Channel, "ChannelWidth");
  return TStores::ChannelAt(*this, Channel).Width;
}

void TIndicator::SetChannelWidth(std::int32_t Channel, std::int32_t Value) {
  TStores::CheckChannel(*this, Channel, "SetChannelWidth");
  // A width of zero or less is ignored without an error, whereas a bad channel index throws.
  if (Value <= 0 || TStores::ChannelAt(*this, Channel).Width == Value) return;
  TStores::ChannelAt(*this, Channel).Width = Value;
  UpdateOwnerView();
}

TDrawType TIndicator::ChannelDrawType(std::int32_t Channel) const {
  TStores::CheckChannel(*this, Channel, "ChannelDrawType");
  return TStores::ChannelAt(*this, Channel).DrawType;
}

void TIndicator::SetChannelDrawType(std::int32_t Channel, TDrawType Value) {
  TStores::CheckChannel(*this, Channel, "SetChannelDrawType");
  // A number cast to TDrawType that matches no enumerator is ignored, so the old type stays.
  if (!IsEnumerator(Value) || TStores::ChannelAt(*this, Channel).DrawType == Value) return;
  TStores::ChannelAt(*this, Channel).DrawType = Value;
  UpdateOwnerView();
}

bool TIndicator::ChannelVisible(std::int32_t Channel) const {
  TStores::CheckChannel(*this, Channel, "ChannelVisible");
  return TStores::ChannelAt(*this, Channel).Visible;
}

void TIndicator::SetChannelVisible(std::int32_t Channel, bool Value) {
  TStores::CheckChannel(*this, Channel, "SetChannelVisible");
  if (TStores::ChannelAt(*this, Channel).Visible == Value) return;
  TStores::ChannelAt(*this, Channel).Visible = Value;
  UpdateOwnerView();
}

// Gives the live store itself, not a copy. The reference is good only while the channel exists.
TPline& TIndicator::ChannelData(std::int32_t Channel) {
  TStores::CheckChannel(*this, Channel, "ChannelData");
  return *TStores::ChannelAt(*this, Channel).Data;
}

const TPline& TIndicator::ChannelData(std::int32_t Channel) const {
  TStores::CheckChannel(*this, Channel, "ChannelData");
  return *TStores::ChannelAt(*this, Channel).Data;
}

// Finds the index by the address of the store, not by its contents. Channel 0 goes through
// StoreIndex; a line that is no channel's store gives null, which callers must expect.
const detail::TStoreIndex* detail::TStores::StoreIndexOf(TIndicator& Panel, const TPline* Pline) {
  if (Pline == Panel.FState->Channels[0]->Data.get()) return &StoreIndex(Panel);
  for (std::size_t K = 1; K < Panel.FState->Channels.size(); ++K) {
    detail::TChannel& Ch = *Panel.FState->Channels[K];
    if (Pline != Ch.Data.get()) continue;
    // Built at the first request, so a channel whose store is never looked up carries no index.
    // Sync then runs on every lookup, to bring the index in line with points stored since the last
    // one.
    if (!Ch.Index) Ch.Index = std::make_unique<detail::TStoreIndex>();
    Ch.Index->Sync(*Ch.Data);
    return Ch.Index.get();
  }
  return nullptr;
}

// ======================================================== feeding

void TIndicator::AddPoint(std::int32_t Channel, const TDPoint& P) {
  TStores::CheckChannel(*this, Channel, "AddPoint");
  TFeedRoad::FeedPoint(*this, Channel, P);
}

void TIndicator::AddSample(double X, std::span<const double> Values) {
  // Checked before the first point is fed, so a wrong count throws without leaving a sample in
  // some channels and not in others.
  if (Values.size() != FState->Channels.size())
    throw Exception("TIndicator.AddSample: " + std::to_string(Values.size()) + " values for " +
                    std::to_string(FState->Channels.size()) + " channels");
  {
    // The inner block ends Call's life before Feeding is read below. A count still above zero
    // there means an enclosing feed is running, and the end-of-call work is left to it.
    const detail::TFeedingCall Call(FState->Triggered.Feeding);
    for (std::size_t K = 0; K < Values.size(); ++K) TFeedRoad::FeedPoint(*this, static_cast<std::int32_t>(K), DPoint(X, Values[K]));
  }
  if (FState->Triggered.Feeding == 0) TTriggeredFeed::EndCall(*this);
}


void TIndicator::AddSamples(std::span<const double> X, std::span<const double> Values) {
  const std::size_t N = FState->Channels.size();
  // Dividing avoids a product that could overflow, and the remainder catches what division hides:
  // with 3 channels and 2 samples, 7 values also give 7 / 3 = 2, but leave 1 over.
  if (Values.size() / N != X.size() || Values.size() % N != 0)
    throw Exception("TIndicator.AddSamples: " + std::to_string(Values.size()) + " values for " +
                    std::to_string(X.size()) + " samples of " + std::to_string(N) + " channels");
  // Room for the whole batch is asked for once, ahead of the loop, and only when points are to be
  // kept.
  if (FSettings.StoreData || FState->Triggered.On) TStores::ReserveStores(*this, X.size());
  {
    const detail::TFeedingCall Call(FState->Triggered.Feeding);
    const double* V = Values.data();
    for (std::size_t I = 0; I < X.size(); ++I, V += N) {
      for (std::size_t K = 0; K < N; ++K) TFeedRoad::FeedPoint(*this, static_cast<std::int32_t>(K), DPoint(X[I], V[K]));
    }
  }
  // Runs once for the whole batch, not once per sample.
  if (FState->Triggered.Feeding == 0) TTriggeredFeed::EndCall(*this);
}

// ====================================================== DrawChannels

void detail::TStores::DrawChannels(TIndicator& Panel) {
  // DrawLine keeps a wide pen off the frame by the width of the pen it
  // draws with: each channel's own (in the bitmap's pixels).
  for (std::int32_t K = 0; K < detail::TStores::Count(Panel); ++K) {
    detail::TChannel& Ch = TStores::ChannelAt(Panel, K);
    // Hiding a channel only skips it here; its store is left alone, so showing it again brings its
    // stored points back.
    if (!Ch.Visible) continue;
    // Channels are painted in index order, so where traces cross the higher index lies on top.
    TPainting::DrawPlineOn(Panel, TFeedRoad::TraceTarget(Panel, K, *Panel.FState->BitmapCanvas), Ch.Data.get(), Ch.Color, Panel.FView.Px(Ch.Width), Ch.DrawType);
  }
}

}  // namespace quorvadel
