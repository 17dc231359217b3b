/// \file
/// TIndicatorList: the panels of a multi-panel control (TScopeList).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "chart/Scope.hpp"
#include "platform/Canvas.hpp"

namespace quorvadel {

class TBufferedControl;
class TScopeList;

/// The panels of a multi-panel control, owned by the list, drawn and asked
/// for the mouse in list order.
class TIndicatorList {
public:
  /// An empty list of Scope's panels.
  explicit TIndicatorList(TBufferedControl* Scope);
  ~TIndicatorList();
  TIndicatorList(const TIndicatorList&) = delete;
  TIndicatorList& operator=(const TIndicatorList&) = delete;

  /// Appends the panel and hands it the control and its canvases; the list
  /// owns it from now on. Returns it. Its bounds are taken as logical pixels
  /// of the control: at a device pixel ratio other than 1 it gets the ratio
  /// and its bounds in bitmap pixels (ScaledRect).
  TIndicator* AddIndicator(std::unique_ptr<TIndicator> Indicator);
  /// Frees every panel, first to last, and empties the list.
  void FreeAll();
  /// Every panel renders itself into the control's bitmap, first to last.
  void Draw(TCanvas& Canvas);

  /// The number of panels, the panel at Index (Exception when out of range),
  /// and the index of a panel (-1 when not in the list).
  ///@{
  std::int32_t Count() const { return static_cast<std::int32_t>(FItems.size()); }
  TIndicator* Items(std::int32_t Index) const;
  std::int32_t IndexOf(const TIndicator* Indicator) const;
  ///@}
  /// Takes the entry out of the list without freeing the panel, which then
  /// belongs to the caller.
  [[nodiscard]] std::unique_ptr<TIndicator> Delete(std::int32_t Index);
  /// Swaps two panels' places in the list (and so their drawing order);
  /// Exception for an index out of range. Draws nothing.
  void Exchange(std::int32_t Index1, std::int32_t Index2);

private:
  friend class TScopeList;
  void CheckIndex(std::int32_t Index) const;

  TBufferedControl* FScope;
  TCanvas* FBitmapCanvas;
  std::vector<std::unique_ptr<TIndicator>> FItems;
  /// Told of each panel about to leave the list.
  std::function<void(TIndicator*)> FOnLeave;
};

}  // namespace quorvadel
