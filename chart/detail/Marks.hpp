// The marks of a panel (AddMark): their positions along the data axis and
// texts, index for index, and their colour; drawn from the next Draw on,
// those inside the window.
#pragma once

#include <memory>
#include <string>

#include "chart/detail/PanelItem.hpp"
#include "platform/StringList.hpp"
#include "polyline/_Plines.hpp"

namespace quorvadel::detail {

class TMarks final : public TPanelItem {
public:
  TMarks();
  ~TMarks() override;
  void Add(double Position, const std::string& Text);
  void Clear();
  TPline& Positions() { return *FPositions; }
  TStringList& Texts() { return *FTexts; }
  TColor Color = 0;
  /// A dotted line across the graphic area at each position in the window,
  /// its text beside it (left to right: left of the line at the bottom, a
  /// text that would reach the previous mark's line left out; top to bottom:
  /// under the line at the right).
  void Draw(TIndicator& Panel, const TDrawTarget& Target) const override;

private:
  std::unique_ptr<TPline> FPositions;
  std::unique_ptr<TStringList> FTexts;
};

}  // namespace quorvadel::detail
