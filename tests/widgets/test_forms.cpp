// Stored forms: a .ui file's Background and Indicator.* entries reach the
// panel through the setters, in the file's order, whether the form is
// compiled by uic or loaded at run time by QUiLoader; and the dynamic
// properties a form designer edits.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QUiLoader>
#include <QtGlobal>
#if QUORVADEL_HAVE_FORM_WRITER
#include <QtDesigner/QFormBuilder>
#endif

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "chart/Properties.hpp"
#include "widgets/ScopeControls.hpp"
#include "ui_HistoryScope.h"
#include "ui_StoredScope.h"
#include "ui_TypedScope.h"

namespace quorvadel {
namespace {

// Creates the chart control for the class name a form file gives it.
class TScopeLoader : public QUiLoader {
public:
  QWidget* createWidget(const QString& ClassName, QWidget* Parent, const QString& Name) override {
    if (ClassName == "quorvadel::TScope") {
      auto* Scope = new TScope(Parent);
      Scope->setObjectName(Name);
      return Scope;
    }
    return QUiLoader::createWidget(ClassName, Parent, Name);
  }
};

std::unique_ptr<QWidget> LoadWithUic() {
  auto Form = std::make_unique<QWidget>();
  Ui::StoredScope Ui;
  Ui.setupUi(Form.get());
  return Form;
}

std::unique_ptr<QWidget> LoadWithQUiLoader() {
  QFile File(QUORVADEL_FORMS_DIR "/StoredScope.ui");
  if (!File.open(QIODevice::ReadOnly)) return nullptr;
  TScopeLoader Loader;
  return std::unique_ptr<QWidget>(Loader.load(&File));
}

struct TLoader {
  const char* Name;
  std::function<std::unique_ptr<QWidget>()> Load;
};

void PrintTo(const TLoader& Loader, std::ostream* Out) { *Out << Loader.Name; }

class StoredFormTest : public ::testing::TestWithParam<TLoader> {};

TEST_P(StoredFormTest, EntriesGoThroughTheSettersInTheFilesOrder) {
  const std::unique_ptr<QWidget> Form = GetParam().Load();
  ASSERT_NE(Form, nullptr);
  auto* Stored = Form->findChild<TScope*>("Stored");
  auto* Shifted = Form->findChild<TScope*>("Shifted");
  ASSERT_NE(Stored, nullptr);
  ASSERT_NE(Shifted, nullptr);

  TIndicator& S = Stored->Indicator();
  EXPECT_EQ(Stored->Background(), clGray);
  EXPECT_EQ(S.Font().Name(), "Terminal");
  EXPECT_EQ(S.Font().Style(), FontStyle(fsBold) | FontStyle(fsItalic));
  EXPECT_EQ(S.Caption(), "Stored");
  EXPECT_EQ(S.GraphicColor(), 16744448);
  EXPECT_EQ(S.Orientation(), doTopToBottom);
  EXPECT_EQ(S.WorldLeft(), -2.5);
  // The caption and the orientation moved the margins; the stored margins,
  // later in the file, win. A width that is no number changes nothing.
  EXPECT_EQ(S.MARGIN_LEFT(), 40);
  EXPECT_EQ(S.MARGIN_TOP(), 12);
  EXPECT_EQ(S.GraphicWidth(), TScope().Indicator().GraphicWidth());

  // Here the caption comes after the stored top margin and moves it.
  const TIndicator& H = Shifted->Indicator();
  EXPECT_EQ(H.Caption(), "Shifted");
  EXPECT_EQ(H.MARGIN_TOP(), 22);
  EXPECT_EQ(H.MouseMode(), mmScale);
}

// A limit stored after the other entries, as a form of this version writes
// it; a negative one is refused and the panel keeps its default.
std::unique_ptr<QWidget> LoadHistoryWithUic() {
  auto Form = std::make_unique<QWidget>();
  Ui::HistoryScope Ui;
  Ui.setupUi(Form.get());
  return Form;
}

std::unique_ptr<QWidget> LoadHistoryWithQUiLoader() {
  QFile File(QUORVADEL_FORMS_DIR "/HistoryScope.ui");
  if (!File.open(QIODevice::ReadOnly)) return nullptr;
  TScopeLoader Loader;
  return std::unique_ptr<QWidget>(Loader.load(&File));
}

class HistoryFormTest : public ::testing::TestWithParam<TLoader> {};

TEST_P(HistoryFormTest, TheLimitApplies) {
  const std::unique_ptr<QWidget> Form = GetParam().Load();
  ASSERT_NE(Form, nullptr);
  auto* Limited = Form->findChild<TScope*>("Limited");
  auto* Refused = Form->findChild<TScope*>("Refused");
  ASSERT_NE(Limited, nullptr);
  ASSERT_NE(Refused, nullptr);
  EXPECT_EQ(Limited->Indicator().HistoryLimit(), 2000);
  EXPECT_TRUE(Limited->Indicator().StoreData());
  EXPECT_EQ(Limited->Indicator().MARGIN_BOTTOM(), 7);
  EXPECT_EQ(Refused->Indicator().HistoryLimit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Loaders, HistoryFormTest,
                         ::testing::Values(TLoader{"uic", LoadHistoryWithUic},
                                           TLoader{"QUiLoader", LoadHistoryWithQUiLoader}),
                         [](const ::testing::TestParamInfo<TLoader>& Info) { return std::string(Info.param.Name); });

INSTANTIATE_TEST_SUITE_P(Loaders, StoredFormTest,
                         ::testing::Values(TLoader{"uic", LoadWithUic}, TLoader{"QUiLoader", LoadWithQUiLoader}),
                         [](const ::testing::TestParamInfo<TLoader>& Info) { return std::string(Info.param.Name); });

std::vector<std::string> IndicatorEntries(const QObject& Object) {
  std::vector<std::string> Names;
  for (const QByteArray& Name : Object.dynamicPropertyNames()) {
    if (Name.startsWith("Indicator.")) Names.push_back(Name.toStdString());
  }
  return Names;
}

TEST(ScopeDesignTest, PublishedEntriesFollowTheDeclarationOrderAndThePanel) {
  TScope Scope;
  EXPECT_TRUE(IndicatorEntries(Scope).empty());
  Scope.PublishIndicatorProperties();
  const std::vector<std::string> Names = IndicatorEntries(Scope);
  // The enumerations and the fonts' name, size and style have designable Qt
  // properties instead.
  const std::vector<std::string> Head = {"Indicator.Font.Color", "Indicator.Font.Charset", "Indicator.GridFont.Color",
                                         "Indicator.GridFont.Charset", "Indicator.Caption"};
  ASSERT_GE(Names.size(), Head.size());
  EXPECT_EQ(std::vector<std::string>(Names.begin(), Names.begin() + static_cast<long>(Head.size())), Head);
  EXPECT_EQ(Names.back(), "Indicator.Legend");
  EXPECT_EQ(std::count(Names.begin(), Names.end(), "Indicator.ChannelCount"), 1);
  // The trigger and cursor settings are typed properties.
  EXPECT_EQ(std::count(Names.begin(), Names.end(), "Indicator.TriggerOn"), 0);
  // Read-only properties and the collection are not offered for editing.
  for (const char* Hidden : {"Indicator.Width", "Indicator.WorldWidth", "Indicator.Plines", "Indicator.Font",
                             "Indicator.MouseMode", "Indicator.Font.Name", "Indicator.Font.Height",
                             "Indicator.GridFont.Style", "Indicator.Orientation", "Indicator.TimeAxis",
                             "Indicator.TriggerOn", "Indicator.TriggerMode", "Indicator.MeasureY2",
                             "Indicator.FrameDrawing"}) {
    EXPECT_EQ(std::count(Names.begin(), Names.end(), Hidden), 0) << Hidden;
  }

  EXPECT_EQ(Scope.property("Indicator.GraphicColor").value<QColor>(), QColor(0, 0, 255));
  EXPECT_EQ(Scope.property("Indicator.FullGrid").toBool(), Scope.Indicator().FullGrid());

  // An edit reaches the panel, and what its setter changed besides comes
  // back: a first caption moves the top margin down.
  const int Top = Scope.Indicator().MARGIN_TOP();
  Scope.setProperty("Indicator.Caption", QString("Edited"));
  EXPECT_EQ(Scope.Indicator().Caption(), "Edited");
  EXPECT_EQ(Scope.property("Indicator.MARGIN_TOP").toInt(), Top + 10);
  Scope.setProperty("Indicator.GridColor", QColor(1, 2, 3));
  EXPECT_EQ(Scope.Indicator().GridColor(), RGB(1, 2, 3));
}

TEST(ScopeDesignTest, OtherPropertiesAndBadValuesLeaveThePanelAlone) {
  TScope Scope;
  const int Width = Scope.Indicator().GraphicWidth();
  Scope.setProperty("GraphicWidth", 7);
  Scope.setProperty("Indicator.GraphicWidth", QVariant());
  Scope.setProperty("Indicator.GraphicWidth", QStringList{"7"});
  Scope.setProperty("Indicator.GraphicWidth", 1e300);
  Scope.setProperty("Indicator.Width", 7);
  EXPECT_EQ(Scope.Indicator().GraphicWidth(), Width);
  Scope.setProperty("Indicator.GraphicWidth", QByteArray("7"));
  EXPECT_EQ(Scope.Indicator().GraphicWidth(), 7);

  Scope.setProperty("Background", QColor(10, 20, 30));
  EXPECT_EQ(Scope.Background(), RGB(10, 20, 30));
  EXPECT_EQ(Scope.property("Background").value<QColor>(), QColor(10, 20, 30));
  Scope.FSetBackground(clBtnFace);
  EXPECT_EQ(Scope.background(), QColor(GetRValue(ColorToRGB(clBtnFace)), GetGValue(ColorToRGB(clBtnFace)),
                                        GetBValue(ColorToRGB(clBtnFace))));
}

struct TRouted {
  QByteArray Name;
  bool Taken;
  // Indicator.MARGIN_TOP as shown when told.
  int ShownTop;
};

TEST(ScopeDesignTest, RoutedEntriesAreReportedAfterAllShowThePanel) {
  TScope Scope;
  std::vector<TRouted> Routed;
  Scope.OnIndicatorRouted = [&](const QByteArray& Name, bool Taken) {
    Routed.push_back({Name, Taken, Scope.property("Indicator.MARGIN_TOP").toInt()});
  };
  // Not published: nothing to keep up to date, nothing to report.
  Scope.setProperty("Indicator.Caption", QString("Before"));
  EXPECT_EQ(Scope.Indicator().Caption(), "Before");
  EXPECT_TRUE(Routed.empty());

  TScope Fresh;
  Fresh.PublishIndicatorProperties();
  Fresh.OnIndicatorRouted = [&](const QByteArray& Name, bool Taken) {
    Routed.push_back({Name, Taken, Fresh.property("Indicator.MARGIN_TOP").toInt()});
  };
  const int Top = Fresh.Indicator().MARGIN_TOP();
  const std::string Cyrillic = "\u041F\u0440\u0438\u0432\u0435\u0442";
  Fresh.setProperty("Indicator.Caption", QString::fromStdString(Cyrillic));
  ASSERT_EQ(Routed.size(), 1u);
  EXPECT_EQ(Routed[0].Name, "Indicator.Caption");
  EXPECT_TRUE(Routed[0].Taken);
  EXPECT_EQ(Routed[0].ShownTop, Top + 10);
  EXPECT_EQ(Fresh.Indicator().Caption(), Cyrillic);
  EXPECT_EQ(Fresh.property("Indicator.Caption").toString().toStdString(), Cyrillic);

  // A refused value snaps back before the report.
  Fresh.setProperty("Indicator.GraphicColor", QString("clNoColour"));
  ASSERT_EQ(Routed.size(), 2u);
  EXPECT_FALSE(Routed[1].Taken);
  EXPECT_EQ(Fresh.property("Indicator.GraphicColor").value<QColor>(), QColor(0, 0, 255));
  // So does an entry taken away.
  Fresh.setProperty("Indicator.GraphicWidth", QVariant());
  ASSERT_EQ(Routed.size(), 3u);
  EXPECT_FALSE(Routed[2].Taken);
  EXPECT_EQ(Fresh.property("Indicator.GraphicWidth").toInt(), Fresh.Indicator().GraphicWidth());
  // A value taken in another spelling is shown as the panel spells it.
  Fresh.setProperty("Indicator.HistoryLimit", QString("$C"));
  ASSERT_EQ(Routed.size(), 4u);
  EXPECT_TRUE(Routed[3].Taken);
  EXPECT_EQ(Fresh.property("Indicator.HistoryLimit").toInt(), 12);
  // An entry of a stored form that a Qt property edits now still reaches
  // the panel, and is reported (taken or not) so that a designer can hand
  // it over to that property.
  Fresh.setProperty("Indicator.MouseMode", QString(" mmpan"));
  ASSERT_EQ(Routed.size(), 5u);
  EXPECT_TRUE(Routed[4].Taken);
  EXPECT_EQ(Fresh.Indicator().MouseMode(), mmPan);
  EXPECT_STREQ(TScope::QtPropertyOf("Indicator.MouseMode"), "mouseMode");
  Fresh.setProperty("Indicator.Orientation", QString("doSideways"));
  ASSERT_EQ(Routed.size(), 6u);
  EXPECT_FALSE(Routed[5].Taken);
  EXPECT_EQ(Fresh.Indicator().Orientation(), doLeftToRight);
  // A change through such a property is reported with its name.
  Fresh.setProperty("drawType", QString("dtPoints"));
  ASSERT_EQ(Routed.size(), 7u);
  EXPECT_EQ(Routed[6].Name, "drawType");
  EXPECT_TRUE(Routed[6].Taken);
  // Names the panel does not have are the host's own.
  Fresh.setProperty("Indicator.NoSuchProperty", 7);
  EXPECT_EQ(Fresh.property("Indicator.NoSuchProperty").toInt(), 7);
  EXPECT_EQ(Routed.size(), 7u);
}

// What Designer now stores: every text not for translation, so all entries
// are set in the file's order, and non-ASCII captions survive.
TEST(ScopeDesignTest, DesignerStyleFormLoadsIntoTheSamePanel) {
  const QByteArray Form = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">
  <widget class="quorvadel::TScope" name="scope">
   <property name="Indicator.Caption" stdset="0">
    <string notr="true">)" "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82" R"(</string>
   </property>
   <property name="Indicator.Orientation" stdset="0">
    <string notr="true">doTopToBottom</string>
   </property>
   <property name="Indicator.MARGIN_LEFT" stdset="0">
    <number>33</number>
   </property>
   <property name="Indicator.MARGIN_TOP" stdset="0">
    <number>21</number>
   </property>
  </widget>
 </widget>
 <resources/>
 <connections/>
</ui>
)";
  QBuffer Buffer;
  Buffer.setData(Form);
  ASSERT_TRUE(Buffer.open(QIODevice::ReadOnly));
  TScopeLoader Loader;
  const std::unique_ptr<QWidget> Loaded(Loader.load(&Buffer));
  ASSERT_NE(Loaded, nullptr);
  auto* Scope = Loaded->findChild<TScope*>("scope");
  ASSERT_NE(Scope, nullptr);
  EXPECT_EQ(Scope->Indicator().Caption(), "\u041F\u0440\u0438\u0432\u0435\u0442");
  EXPECT_EQ(Scope->Indicator().Orientation(), doTopToBottom);
  EXPECT_EQ(Scope->Indicator().MARGIN_LEFT(), 33);
  EXPECT_EQ(Scope->Indicator().MARGIN_TOP(), 21);
}

// ===================================== typed properties: enumerations, fonts

// Each enumerated panel property has a designable Qt property whose keys
// are the panel's value names, in ordinal order.
TEST(ScopeTypedTest, EnumeratedPropertiesListThePanelsValueNames) {
  struct TCase {
    const char* Property;
    const char* Entry;
  };
  const TCase Cases[] = {{"mouseMode", "MouseMode"},
                         {"gridLineStyle", "GridLineStyle"},
                         {"drawType", "DrawType"},
                         {"orientation", "Orientation"},
                         {"timeAxis", "TimeAxis"},
                         {"triggerSlope", "TriggerSlope"},
                         {"triggerMode", "TriggerMode"}};
  const QMetaObject& Meta = TScope::staticMetaObject;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Property);
    const QMetaProperty P = Meta.property(Meta.indexOfProperty(C.Property));
    ASSERT_TRUE(P.isValid());
    EXPECT_TRUE(P.isDesignable());
    EXPECT_TRUE(P.isWritable());
    ASSERT_TRUE(P.isEnumType());
    const QMetaEnum E = P.enumerator();
    const TIndicatorProperty* Table = FindIndicatorProperty(C.Entry);
    ASSERT_NE(Table, nullptr);
    ASSERT_EQ(static_cast<std::size_t>(E.keyCount()), Table->ValueNames.size());
    for (int I = 0; I < E.keyCount(); ++I) {
      EXPECT_EQ(E.value(I), I);
      EXPECT_EQ(std::string_view(E.key(I)), Table->ValueNames[static_cast<std::size_t>(I)]);
    }
    // Setting a key sets the panel; reading gives the panel's value back.
    TScope Scope;
    const std::string Last(Table->ValueNames.back());
    EXPECT_TRUE(Scope.setProperty(C.Property, QString::fromStdString(Last)));
    EXPECT_EQ(GetIndicatorProperty(Scope.Indicator(), C.Entry), TPropValue(Last));
    EXPECT_EQ(Scope.property(C.Property).toInt(), E.keyCount() - 1);
  }
  const QMetaProperty Font = Meta.property(Meta.indexOfProperty("panelFont"));
  EXPECT_TRUE(Font.isDesignable());
  EXPECT_EQ(Font.metaType().id(), QMetaType::QFont);
  EXPECT_TRUE(Meta.property(Meta.indexOfProperty("gridFont")).isDesignable());
}

std::vector<std::string> CapturedWarnings;

// A point size as the bridge turns it into a character height.
int PointsToHeight(int Points) { return -static_cast<int>(std::lround(Points * TFont::PixelsPerInch / 72.0)); }

void CaptureWarning(QtMsgType Type, const QMessageLogContext&, const QString& Message) {
  if (Type == QtWarningMsg) CapturedWarnings.push_back(Message.toStdString());
}

// An ordinal outside the enumeration (setProperty with a number, a cast)
// changes nothing and says so, naming the property.
TEST(ScopeTypedTest, OrdinalsOutsideTheEnumerationAreRefusedWithAWarning) {
  TScope Scope;
  Scope.setObjectName("Typed");
  Scope.setMouseMode(TScope::mmScale);
  CapturedWarnings.clear();
  const QtMessageHandler Previous = qInstallMessageHandler(CaptureWarning);
  Scope.setProperty("mouseMode", 9);
  Scope.setTimeAxis(static_cast<TScope::TimeAxis>(-1));
  qInstallMessageHandler(Previous);
  EXPECT_EQ(Scope.Indicator().MouseMode(), mmScale);
  EXPECT_EQ(Scope.Indicator().TimeAxis(), taNone);
  EXPECT_EQ(CapturedWarnings,
            (std::vector<std::string>{"TScope \"Typed\": mouseMode refused the value 9; it changes nothing",
                                      "TScope \"Typed\": timeAxis refused the value -1; it changes nothing"}));
}

// A font set through the Qt property reaches the panel; as with
// QWidget::setFont, what the QFont leaves unset keeps the panel's.
TEST(ScopeTypedTest, FontsReachThePanelAttributeByAttribute) {
  TScope Scope;
  const std::string Name = Scope.Indicator().Font().Name();
  const TColor Color = Scope.Indicator().Font().Color();
  const TFontStyles Style = Scope.Indicator().Font().Style();
  QFont Bigger;
  Bigger.setPointSize(18);
  Bigger.setItalic(true);
  EXPECT_TRUE(Scope.setProperty("panelFont", Bigger));
  EXPECT_EQ(Scope.Indicator().Font().Name(), Name);
  EXPECT_EQ(Scope.Indicator().Font().Height(), PointsToHeight(18));
  // Bold (say) stays as it was: the QFont does not set the weight.
  EXPECT_EQ(Scope.Indicator().Font().Style(), Style | FontStyle(fsItalic));
  EXPECT_EQ(Scope.Indicator().Font().Color(), Color);
  EXPECT_EQ(Scope.panelFont().pointSize(), 18);

  QFont Family;
  Family.setFamily("DejaVu Serif");
  Scope.setGridFont(Family);
  EXPECT_EQ(Scope.Indicator().GridFont().Name(), "DejaVu Serif");
  EXPECT_EQ(Scope.Indicator().GridFont().Height(), TScope().Indicator().GridFont().Height());
}

std::unique_ptr<QWidget> LoadTypedWithUic() {
  auto Form = std::make_unique<QWidget>();
  Ui::TypedScope Ui;
  Ui.setupUi(Form.get());
  return Form;
}

std::unique_ptr<QWidget> LoadTypedWithQUiLoader() {
  QFile File(QUORVADEL_FORMS_DIR "/TypedScope.ui");
  if (!File.open(QIODevice::ReadOnly)) return nullptr;
  TScopeLoader Loader;
  return std::unique_ptr<QWidget>(Loader.load(&File));
}

class TypedFormTest : public ::testing::TestWithParam<TLoader> {};

// The form as Designer saves the typed properties: enumerations qualified
// by the class or plain, fonts with only the attributes edited.
TEST_P(TypedFormTest, TypedPropertiesReachThePanel) {
  const std::unique_ptr<QWidget> Form = GetParam().Load();
  ASSERT_NE(Form, nullptr);
  auto* Qualified = Form->findChild<TScope*>("Qualified");
  auto* Plain = Form->findChild<TScope*>("Plain");
  ASSERT_NE(Qualified, nullptr);
  ASSERT_NE(Plain, nullptr);
  TIndicator& Q = Qualified->Indicator();
  EXPECT_EQ(Q.MouseMode(), mmPan);
  EXPECT_EQ(Q.GridLineStyle(), psDot);
  EXPECT_EQ(Q.DrawType(), dtPoints);
  EXPECT_EQ(Q.Orientation(), doTopToBottom);
  EXPECT_EQ(Q.TimeAxis(), taElapsed);
  EXPECT_EQ(Q.Font().Name(), "DejaVu Sans Mono");
  EXPECT_EQ(Q.Font().Height(), PointsToHeight(14));
  EXPECT_EQ(Q.Font().Style(), FontStyle(fsBold));
  // The colour entry after the font still applies.
  EXPECT_EQ(Q.Font().Color(), clRed);
  TScope Default;
  EXPECT_EQ(Q.GridFont().Name(), Default.Indicator().GridFont().Name());
  EXPECT_EQ(Q.GridFont().Height(), Default.Indicator().GridFont().Height());
  EXPECT_EQ(Q.GridFont().Style(), Default.Indicator().GridFont().Style() | FontStyle(fsItalic));
  EXPECT_EQ(Q.Caption(), "Typed");
  EXPECT_TRUE(Q.TriggerOn());
  EXPECT_EQ(Q.TriggerSlope(), tsFalling);
  EXPECT_EQ(Q.TriggerLevel(), 0.25);
  EXPECT_EQ(Q.TriggerMode(), tmNormal);
  EXPECT_EQ(Q.TriggerColor(), RGB(255, 128, 0));
  EXPECT_TRUE(Q.MeasureCursors());
  EXPECT_EQ(Q.MeasureX1(), -2.5);
  EXPECT_TRUE(Q.FrameDrawing());
  EXPECT_FALSE(Plain->Indicator().FrameDrawing());
  EXPECT_EQ(Plain->Indicator().MouseMode(), mmScaleX);
  EXPECT_EQ(Plain->Indicator().TriggerMode(), tmSingle);
  EXPECT_EQ(Plain->Indicator().TimeAxis(), taTimeOfDay);
}

INSTANTIATE_TEST_SUITE_P(Loaders, TypedFormTest,
                         ::testing::Values(TLoader{"uic", LoadTypedWithUic},
                                           TLoader{"QUiLoader", LoadTypedWithQUiLoader}),
                         [](const ::testing::TestParamInfo<TLoader>& Info) { return std::string(Info.param.Name); });

// A key the enumeration does not have is no silent default either:
// QUiLoader hands on -1, which the property refuses, naming itself.
TEST(ScopeTypedTest, UnknownKeyInAFormIsWarnedAbout) {
  QByteArray Form = R"(<?xml version="1.0" encoding="UTF-8"?>
<ui version="4.0">
 <class>Form</class>
 <widget class="QWidget" name="Form">
  <widget class="quorvadel::TScope" name="scope">
   <property name="mouseMode">
    <enum>quorvadel::TScope::mmPann</enum>
   </property>
  </widget>
 </widget>
</ui>
)";
  QBuffer Buffer(&Form);
  ASSERT_TRUE(Buffer.open(QIODevice::ReadOnly));
  TScopeLoader Loader;
  CapturedWarnings.clear();
  const QtMessageHandler Previous = qInstallMessageHandler(CaptureWarning);
  const std::unique_ptr<QWidget> Loaded(Loader.load(&Buffer));
  qInstallMessageHandler(Previous);
  ASSERT_NE(Loaded, nullptr);
  auto* Scope = Loaded->findChild<TScope*>("scope");
  ASSERT_NE(Scope, nullptr);
  EXPECT_EQ(Scope->Indicator().MouseMode(), mmNothing);
  EXPECT_TRUE(std::any_of(CapturedWarnings.begin(), CapturedWarnings.end(),
                          [](const std::string& W) { return W.find("mouseMode refused") != std::string::npos; }))
      << ::testing::PrintToString(CapturedWarnings);
}

#if QUORVADEL_HAVE_FORM_WRITER
// Fonts (and a typed switch) saved by Qt's form writer (Designer's is
// built on it) and loaded again. That writer leaves enumerations of other classes out (Designer's
// own writes them through its property sheet, as TypedScope.ui has them).
TEST(ScopeTypedTest, FontsRoundTripThroughAFormFile) {
  QWidget Form;
  Form.setObjectName("Form");
  auto* Saved = new TScope(&Form);
  Saved->setObjectName("scope");
  QFont Font("DejaVu Sans", 15);
  Font.setUnderline(true);
  Saved->setPanelFont(Font);
  // A typed switch goes along.
  Saved->setFrameDrawing(true);

  QByteArray Xml;
  {
    QBuffer Out(&Xml);
    ASSERT_TRUE(Out.open(QIODevice::WriteOnly));
    QFormBuilder Writer;
    // It says so for every enumeration it skips.
    const QtMessageHandler Previous = qInstallMessageHandler(CaptureWarning);
    Writer.save(&Out, &Form);
    qInstallMessageHandler(Previous);
  }
  ASSERT_TRUE(Xml.contains("<family>DejaVu Sans</family>")) << Xml.toStdString();
  QBuffer In(&Xml);
  ASSERT_TRUE(In.open(QIODevice::ReadOnly));
  TScopeLoader Loader;
  const std::unique_ptr<QWidget> Loaded(Loader.load(&In));
  ASSERT_NE(Loaded, nullptr) << Loader.errorString().toStdString();
  auto* Scope = Loaded->findChild<TScope*>("scope");
  ASSERT_NE(Scope, nullptr);
  TIndicator& L = Scope->Indicator();
  TIndicator& S = Saved->Indicator();
  EXPECT_EQ(L.Font().Name(), "DejaVu Sans");
  EXPECT_EQ(L.Font().Height(), PointsToHeight(15));
  EXPECT_EQ(L.Font().Style(), S.Font().Style());
  EXPECT_NE(L.Font().Style() & FontStyle(fsUnderline), 0);
  EXPECT_EQ(L.GridFont().Name(), S.GridFont().Name());
  EXPECT_EQ(L.GridFont().Height(), S.GridFont().Height());
  EXPECT_TRUE(L.FrameDrawing());
}
#endif

}  // namespace
}  // namespace quorvadel
