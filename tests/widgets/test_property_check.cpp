// The build's check of TScope's Qt properties against the panel's property
// table: it passes on the tree as it is, and each kind of drift between
// the two (an entry or a Qt property added on one side only, one gone, a
// type, the enumeration's names, writability, designability) gives one
// message naming what drifted.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "chart/Properties.hpp"
#include "widgets/ScopeControls.hpp"
#include "widgets/detail/PropertyCheck.hpp"

using namespace quorvadel;

namespace {

// The check's inputs as the tree has them, to be altered one at a time.
struct TInputs {
  std::vector<TIndicatorProperty> Table = IndicatorProperties();
  std::vector<TQtPropertyInfo> Properties = OwnQtProperties(TScope::staticMetaObject);
  std::vector<TScopeRow> Rows{std::begin(ScopeRows), std::end(ScopeRows)};
  std::vector<std::string_view> Without{EntriesWithoutQtProperty().begin(), EntriesWithoutQtProperty().end()};

  std::vector<std::string> Drift() const { return PropertyDrift(Table, Properties, Rows, Without); }

  TQtPropertyInfo& Property(std::string_view Name) {
    const auto It = std::ranges::find(Properties, Name, &TQtPropertyInfo::Name);
    EXPECT_NE(It, Properties.end()) << Name;
    return *It;
  }
  void DropEntry(std::string_view Name) {
    ASSERT_EQ(std::erase_if(Table, [&](const TIndicatorProperty& P) { return P.Name == Name; }), 1u) << Name;
  }
  void DropProperty(std::string_view Name) {
    ASSERT_EQ(std::erase_if(Properties, [&](const TQtPropertyInfo& P) { return P.Name == Name; }), 1u) << Name;
  }
};

// The one message of Drift, which names each of Names; a failure otherwise.
void ExpectOneNaming(const std::vector<std::string>& Drift, std::initializer_list<std::string_view> Names) {
  ASSERT_EQ(Drift.size(), 1u) << ::testing::PrintToString(Drift);
  for (std::string_view Name : Names) {
    EXPECT_NE(Drift.front().find("\"" + std::string(Name) + "\""), std::string::npos) << Drift.front();
  }
}

TEST(PropertyCheck, TScopeAgreesWithThePanelsTable) {
  EXPECT_EQ(ScopePropertyDrift(), std::vector<std::string>{});
  // Every Qt property of TScope is a row's: the check saw all of them.
  EXPECT_EQ(OwnQtProperties(TScope::staticMetaObject).size(), std::size(ScopeRows));
}

TEST(PropertyCheck, ATableEntryWithoutQtPropertyIsNamed) {
  TInputs In;
  In.Table.push_back({"Brightness", TPropKind::pkDouble, false, {}, nullptr, nullptr});
  ExpectOneNaming(In.Drift(), {"Brightness"});
}

TEST(PropertyCheck, AnEntryGoneFromTheTableIsNamedWithItsQtProperty) {
  TInputs In;
  In.DropEntry("TriggerLevel");
  ExpectOneNaming(In.Drift(), {"triggerLevel", "TriggerLevel"});
}

TEST(PropertyCheck, AnEntryKeptWithoutQtPropertyMustBeInTheTable) {
  TInputs In;
  In.DropEntry("HistoryLimit");
  ExpectOneNaming(In.Drift(), {"HistoryLimit"});
}

TEST(PropertyCheck, AnEntryKeptWithoutQtPropertyMustHaveNone) {
  TInputs In;
  In.Without.push_back("Legend");
  ExpectOneNaming(In.Drift(), {"Legend", "legend"});
}

TEST(PropertyCheck, AQtPropertyWithoutRowIsNamed) {
  TInputs In;
  In.Properties.push_back({"brightness", "double", true, true, {}});
  ExpectOneNaming(In.Drift(), {"brightness"});
}

TEST(PropertyCheck, ARowWithoutQtPropertyIsNamed) {
  TInputs In;
  In.DropProperty("legend");
  ExpectOneNaming(In.Drift(), {"legend"});
}

TEST(PropertyCheck, AnEntryShownTwiceIsNamed) {
  TInputs In;
  In.Rows.push_back({"title", "Caption", false, false});
  In.Properties.push_back({"title", "QString", true, false, {}});
  ExpectOneNaming(In.Drift(), {"Caption"});
}

TEST(PropertyCheck, ATypeThatDoesNotFitTheEntrysKindIsNamed) {
  for (const char* Name : {"graphicWidth", "caption", "panelBackground", "legend", "worldLeft"}) {
    SCOPED_TRACE(Name);
    TInputs In;
    In.Property(Name).Type = "qlonglong";
    ExpectOneNaming(In.Drift(), {Name});
  }
}

TEST(PropertyCheck, AnEnumerationMustHaveThePanelsValueNames) {
  TInputs In;
  std::vector<std::string>& Keys = In.Property("triggerMode").Keys;
  ASSERT_EQ(Keys.size(), 3u);
  std::swap(Keys[1], Keys[2]);
  ExpectOneNaming(In.Drift(), {"triggerMode", "TriggerMode"});

  TInputs Fewer;
  Fewer.Property("drawType").Keys.pop_back();
  ExpectOneNaming(Fewer.Drift(), {"drawType", "DrawType"});
}

TEST(PropertyCheck, WritabilityMustBeThePanels) {
  TInputs In;
  In.Property("measureX1").Writable = false;
  ExpectOneNaming(In.Drift(), {"measureX1", "MeasureX1"});

  // The panel's state is read only.
  TInputs State;
  State.Property("shownLeft").Writable = true;
  ExpectOneNaming(State.Drift(), {"shownLeft"});
}

TEST(PropertyCheck, DesignabilityMustBeTheRows) {
  TInputs In;
  In.Property("caption").Designable = true;
  ExpectOneNaming(In.Drift(), {"caption"});

  TInputs Font;
  Font.Property("gridFont").Designable = false;
  ExpectOneNaming(Font.Drift(), {"gridFont"});
}

}  // namespace
