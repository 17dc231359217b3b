// The Designer plugin as Designer sees it: loaded from its file, asked for
// its entries, their icons, form snippets and widgets.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QImage>
#include <QJsonObject>
#include <QMetaObject>
#include <QMetaProperty>
#include <QPixmap>
#include <QPluginLoader>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <QXmlStreamReader>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart/Cursors.hpp"
#include "chart/Properties.hpp"
#include "widgets/ScopeControls.hpp"

namespace {

using namespace quorvadel;

// Loaded once and never unloaded, as in Designer: the widgets' code lives in
// the plugin's dependencies, and unloading under the sanitizers only adds
// noise.
QPluginLoader& Loader() {
  // A function-local static, built on the first call, so every helper and test below talks to the
  // same loader. Nothing deletes it, so no destructor runs for it at exit.
  static auto* Result = new QPluginLoader(QStringLiteral(QUORVADEL_PLUGIN_FILE));
  return *Result;
}

// instance() loads the plugin if needed and then hands out the same root object each time. A
// failed load is recorded with the loader's own message, but as a non-fatal failure, so null still
// goes back to the caller.
QObject* PluginObject() {
  QObject* Object = Loader().instance();
  EXPECT_NE(Object, nullptr) << Loader().errorString().toStdString();
  return Object;
}

// Null when the plugin did not load or its root object does not offer the interface. Tests
// therefore assert on the result before they ask it for widgets.
QDesignerCustomWidgetCollectionInterface* Collection() {
  return qobject_cast<QDesignerCustomWidgetCollectionInterface*>(PluginObject());
}

// Calls the plugin's method by name through the meta-object, so the test needs no declaration of
// the plugin's class. The direct connection runs the call in place, which is why Image is filled
// when invokeMethod returns. If no such method exists, Called is false and a null image is
// returned.
QImage PluginImage(const QString& Name) {
  QImage Image;
  const bool Called = QMetaObject::invokeMethod(PluginObject(), "paletteImage", Qt::DirectConnection,
                                                Q_RETURN_ARG(QImage, Image), Q_ARG(QString, Name));
  EXPECT_TRUE(Called);
  return Image;
}

// What one palette entry must report. ClassName is the qualified name that name() and the form
// snippet carry, DisplayName the one without the namespace, and IconName the argument for
// PluginImage.
struct TEntryCase {
  const char* ClassName;
  const char* DisplayName;
  const char* IconName;
};

// Palette order.
constexpr std::array<TEntryCase, 2> Entries = {{
    {"quorvadel::TScopeList", "TScopeList", "TSCOPELIST"},
    {"quorvadel::TScope", "TScope", "TSCOPE"},
}};

// ============================================================ the entries

TEST(DesignerPlugin, LoadsAsAWidgetCollection) {
  // The IID comes from the metadata embedded in the plugin file, the same text by which Qt matches
  // a plugin to an interface.
  EXPECT_EQ(Loader().metaData().value(QStringLiteral("IID")).toString(),
            QStringLiteral("org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface"));
  ASSERT_NE(Collection(), nullptr);
}

TEST(DesignerPlugin, HandsOverTheListFirstThenTheScope) {
  ASSERT_NE(Collection(), nullptr);
  const auto Widgets = Collection()->customWidgets();
  // Fatal, because the loop indexes Widgets by the expected entries and would run past the end of
  // a shorter list.
  ASSERT_EQ(Widgets.size(), static_cast<qsizetype>(Entries.size()));
  for (std::size_t I = 0; I < Entries.size(); ++I) {
    SCOPED_TRACE(Entries[I].ClassName);
    const QDesignerCustomWidgetInterface* W = Widgets[static_cast<qsizetype>(I)];
    EXPECT_EQ(W->name(), QLatin1String(Entries[I].ClassName));
    EXPECT_EQ(W->group(), QStringLiteral("Quorvadel"));
    EXPECT_EQ(W->includeFile(), QStringLiteral("widgets/ScopeControls.hpp"));
    // Designer lets other widgets be dropped into a container, so both entries must deny being
    // one.
    EXPECT_FALSE(W->isContainer());
    EXPECT_FALSE(W->toolTip().isEmpty());
  }
}

TEST(DesignerPlugin, DomXmlNamesTheQualifiedClassAndShowsThePlainName) {
  ASSERT_NE(Collection(), nullptr);
  const auto Widgets = Collection()->customWidgets();
  ASSERT_EQ(Widgets.size(), static_cast<qsizetype>(Entries.size()));
  for (std::size_t I = 0; I < Entries.size(); ++I) {
    SCOPED_TRACE(Entries[I].ClassName);
    QXmlStreamReader Xml(Widgets[static_cast<qsizetype>(I)]->domXml());
    // Each readNextStartElement goes one level down: first to the root, then to its first child.
    // The widget element must therefore come before any other child of ui.
    ASSERT_TRUE(Xml.readNextStartElement());
    EXPECT_EQ(Xml.name(), QLatin1String("ui"));
    EXPECT_EQ(Xml.attributes().value(QLatin1String("language")), QLatin1String("c++"));
    EXPECT_EQ(Xml.attributes().value(QLatin1String("displayname")), QLatin1String(Entries[I].DisplayName));
    ASSERT_TRUE(Xml.readNextStartElement());
    EXPECT_EQ(Xml.name(), QLatin1String("widget"));
    EXPECT_EQ(Xml.attributes().value(QLatin1String("class")), QLatin1String(Entries[I].ClassName));
    EXPECT_FALSE(Xml.attributes().value(QLatin1String("name")).isEmpty());
    // A default size: geometry/rect/width and height, both positive.
    int Width = 0;
    int Height = 0;
    // Reads on from inside the widget element. An XML error also makes atEnd true, so a malformed
    // snippet ends the loop and is caught by the hasError check after it.
    while (!Xml.atEnd()) {
      if (Xml.readNext() != QXmlStreamReader::StartElement) continue;
      // readElementText stops on the closing tag, whose name is still "width", so the next test
      // does not mistake it for a height. Text that is no number gives 0 and fails the positive
      // check below.
      if (Xml.name() == QLatin1String("width")) Width = Xml.readElementText().toInt();
      if (Xml.name() == QLatin1String("height")) Height = Xml.readElementText().toInt();
    }
    EXPECT_FALSE(Xml.hasError()) << Xml.errorString().toStdString();
    EXPECT_GT(Width, 0);
    EXPECT_GT(Height, 0);
  }
}

// ============================================================== the icons

constexpr QRgb Black = 0xFF000000;
// Opaque values, since QImage::pixel returns alpha too and the comparisons are exact. In the
// palette below Black has index 0, Gray 7, Red 9, Blue 12 and White 15.
constexpr QRgb Gray = 0xFF808080;
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Blue = 0xFF0000FF;
constexpr QRgb White = 0xFFFFFFFF;

// The 16 standard colours, by index.
const QList<QRgb> StandardPalette = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                                     0xFF008080, 0xFF808080, 0xFFC0C0C0, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                     0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};

// The screen inside the frame.
constexpr int Inner0 = 3;
// Both bounds are inclusive: columns and rows 3 to 20, which is 18 each way, with the frame lines
// at 1 and 22 outside them.
constexpr int Inner1 = 20;

TEST(DesignerPlugin, IconsAre24By24WithTheSixteenColourPalette) {
  for (const TEntryCase& E : Entries) {
    SCOPED_TRACE(E.IconName);
    const QImage Image = PluginImage(QLatin1String(E.IconName));
    // Not fatal: a null image has height 0, so the pixel loop below simply does not run and the
    // failure is still reported.
    EXPECT_EQ(Image.size(), QSize(24, 24));
    EXPECT_EQ(Image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(Image.colorTable(), StandardPalette);
    // 4 bits per pixel: no index beyond the table.
    for (int Y = 0; Y < Image.height(); ++Y) {
      for (int X = 0; X < Image.width(); ++X) ASSERT_LT(Image.pixelIndex(X, Y), 16) << X << "," << Y;
    }
  }
  // An unknown name gives a null image. "TSCOPES" starts with the valid name "TSCOPE", so a lookup
  // that matched only the beginning would fail here.
  EXPECT_TRUE(PluginImage(QStringLiteral("TSCOPES")).isNull());
}

TEST(DesignerPlugin, EntryIconsShowThePaletteImages) {
  ASSERT_NE(Collection(), nullptr);
  const auto Widgets = Collection()->customWidgets();
  ASSERT_EQ(Widgets.size(), static_cast<qsizetype>(Entries.size()));
  for (std::size_t I = 0; I < Entries.size(); ++I) {
    SCOPED_TRACE(Entries[I].IconName);
    const QIcon Icon = Widgets[static_cast<qsizetype>(I)]->icon();
    // With the exact size on offer the icon needs no scaling, which the pixel comparison below
    // depends on.
    EXPECT_TRUE(Icon.availableSizes().contains(QSize(24, 24)));
    // Both sides are brought to one 32-bit format first: the palette image is indexed, while the
    // format of a pixmap's image depends on the platform.
    const QImage Shown = Icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(Shown, PluginImage(QLatin1String(Entries[I].IconName)).convertToFormat(QImage::Format_ARGB32));
  }
}

TEST(DesignerPlugin, IconsHaveASunkenFrame) {
  for (const TEntryCase& E : Entries) {
    SCOPED_TRACE(E.IconName);
    const QImage Image = PluginImage(QLatin1String(E.IconName));
    ASSERT_EQ(Image.size(), QSize(24, 24));
    // Dark above and left, white below and right, one pixel in from the edge.
    for (int I = 1; I <= 21; ++I) {
      EXPECT_EQ(Image.pixel(I, 1), Gray) << "top " << I;
      EXPECT_EQ(Image.pixel(1, I), Gray) << "left " << I;
      EXPECT_EQ(Image.pixel(I + 1, 22), White) << "bottom " << I;
      EXPECT_EQ(Image.pixel(22, I + 1), White) << "right " << I;
    }
    // A dark screen inside.
    EXPECT_EQ(Image.pixel(Inner0, Inner0), Black);
    EXPECT_EQ(Image.pixel(Inner1, Inner1), Black);
  }
}

// The rows of column X holding Color, within [Y0, Y1].
std::vector<int> RowsOf(const QImage& Image, int X, QRgb Color, int Y0, int Y1) {
  // Filled from top to bottom, so front() is the highest matching row and back() the lowest. The
  // result is empty when the colour does not occur in the column.
  std::vector<int> Rows;
  for (int Y = Y0; Y <= Y1; ++Y) {
    if (Image.pixel(X, Y) == Color) Rows.push_back(Y);
  }
  return Rows;
}

// Counts over the whole image, frame included, so that a caller can compare it with a count taken
// on the screen alone.
int CountOf(const QImage& Image, QRgb Color) {
  int N = 0;
  for (int Y = 0; Y < Image.height(); ++Y) {
    for (int X = 0; X < Image.width(); ++X) N += Image.pixel(X, Y) == Color ? 1 : 0;
  }
  return N;
}

// A trace crosses the band from the left of the screen to the right without
// a gap, and rises above and falls below the band's middle.
void ExpectWave(const QImage& Image, QRgb Color, int Y0, int Y1) {
  // Top and Bottom start at the opposite ends of the band, so the first column already moves both
  // to real rows.
  int Top = Y1;
  int Bottom = Y0;
  std::vector<int> Previous;
  for (int X = Inner0; X <= Inner1; ++X) {
    const std::vector<int> Rows = RowsOf(Image, X, Color, Y0, Y1);
    // Fatal, since front() and back() below need at least one row. It is also the check that the
    // trace has no missing column.
    ASSERT_FALSE(Rows.empty()) << "column " << X;
    // The first column has no neighbour to join. After that the row ranges must overlap or touch:
    // if the previous column holds rows 8 to 10, this one may start at 11 at the latest and end at
    // 7 at the earliest.
    if (!Previous.empty()) {
      // Adjacent columns touch (also diagonally).
      EXPECT_LE(Rows.front(), Previous.back() + 1) << "column " << X;
      EXPECT_GE(Rows.back(), Previous.front() - 1) << "column " << X;
    }
    Top = std::min(Top, Rows.front());
    Bottom = std::max(Bottom, Rows.back());
    Previous = Rows;
  }
  const int Middle2 = Y0 + Y1;  // twice the middle row
  // Working with doubled rows avoids a half row in the middle. For the band 3 to 20 Middle2 is 23,
  // so the trace must reach row 10 or higher and row 13 or lower; for 3 to 10 the limits are rows
  // 5 and 8.
  EXPECT_LT(2 * Top, Middle2 - 2);
  EXPECT_GT(2 * Bottom, Middle2 + 2);
}

TEST(DesignerPlugin, ScopeIconHasARedWaveAcrossItsScreen) {
  const QImage Image = PluginImage(QStringLiteral("TSCOPE"));
  ASSERT_EQ(Image.size(), QSize(24, 24));
  ExpectWave(Image, Red, Inner0, Inner1);
  // All of the red is on the screen.
  int Inside = 0;
  // Red found on the screen must equal red found anywhere, so a single red pixel on the frame
  // makes the two counts differ.
  for (int X = Inner0; X <= Inner1; ++X) Inside += static_cast<int>(RowsOf(Image, X, Red, Inner0, Inner1).size());
  EXPECT_EQ(Inside, CountOf(Image, Red));
  EXPECT_EQ(CountOf(Image, Blue), 0);
}

TEST(DesignerPlugin, ScopeListIconHasTwoPanelsWithGridsAndWaves) {
  const QImage Image = PluginImage(QStringLiteral("TSCOPELIST"));
  ASSERT_EQ(Image.size(), QSize(24, 24));
  // One panel of the icon: its first and last row, both inclusive, the colour of its own wave, and
  // the colour of the other panel's wave, which must not appear in it.
  struct TPanel {
    int Y0, Y1;
    QRgb Wave, Other;
  };
  // Eight rows each, 3 to 10 and 13 to 20, which leaves rows 11 and 12 for the border checked at
  // the end.
  const TPanel Panels[] = {{Inner0, 10, Red, Blue}, {13, Inner1, Blue, Red}};
  for (const TPanel& P : Panels) {
    SCOPED_TRACE(P.Y0);
    ExpectWave(Image, P.Wave, P.Y0, P.Y1);
    // Counts grey-black-grey triples along the rows. Triples may overlap, so three dots in a row
    // count twice; the test only asks for at least one.
    int Dots = 0;
    for (int Y = P.Y0; Y <= P.Y1; ++Y) {
      for (int X = Inner0; X <= Inner1; ++X) {
        EXPECT_NE(Image.pixel(X, Y), P.Other) << X << "," << Y;
        // A dotted grid line: grey, gap, grey along a row.
        if (X + 2 <= Inner1 && Image.pixel(X, Y) == Gray && Image.pixel(X + 1, Y) == Black &&
            Image.pixel(X + 2, Y) == Gray) {
          ++Dots;
        }
      }
    }
    EXPECT_GT(Dots, 0);
  }
  // The panels are apart: frame colours, not screen, between them.
  for (int X = Inner0; X <= Inner1; ++X) {
    // Row 11 is the light lower edge of the upper panel and row 12 the dark upper edge of the
    // lower one, the same sunken look as the outer frame.
    EXPECT_EQ(Image.pixel(X, 11), White) << X;
    EXPECT_EQ(Image.pixel(X, 12), Gray) << X;
  }
}

// ============================================================ the widgets

QDesignerCustomWidgetInterface* Entry(const char* ClassName) {
  // Finds an entry by its exact qualified name. Null means either that there is no collection or
  // that no entry has the name, so callers check before creating a widget.
  if (Collection() == nullptr) return nullptr;
  for (QDesignerCustomWidgetInterface* W : Collection()->customWidgets()) {
    if (W->name() == QLatin1String(ClassName)) return W;
  }
  return nullptr;
}

// Dynamic properties only: those declared with Q_PROPERTY are not in this list. The object's own
// order is kept, because the tests on declaration order compare against it.
QStringList IndicatorPropertyNames(const QObject& Object) {
  QStringList Names;
  for (const QByteArray& Name : Object.dynamicPropertyNames()) {
    if (Name.startsWith("Indicator.")) Names.append(QString::fromLatin1(Name));
  }
  return Names;
}

TEST(DesignerPlugin, CreatesWidgetsOfTheirClassesInTheParent) {
  for (const TEntryCase& E : Entries) {
    SCOPED_TRACE(E.ClassName);
    QDesignerCustomWidgetInterface* W = Entry(E.ClassName);
    ASSERT_NE(W, nullptr);
    // Lives for one turn of the loop and deletes the created child with it, so the widget needs no
    // owner of its own here.
    QWidget Parent;
    QWidget* Created = W->createWidget(&Parent);
    ASSERT_NE(Created, nullptr);
    EXPECT_EQ(Created->parent(), &Parent);
    // What uic will instantiate.
    EXPECT_EQ(QLatin1String(Created->metaObject()->className()), W->name());
  }
  // Without a parent the caller owns the widget, hence the unique_ptr.
  std::unique_ptr<QWidget> List(Entry("quorvadel::TScopeList")->createWidget(nullptr));
  // qobject_cast compares meta-objects by address, so this holds only when the plugin and the test
  // share one definition of the class.
  EXPECT_NE(qobject_cast<TScopeList*>(List.get()), nullptr);
  EXPECT_TRUE(IndicatorPropertyNames(*List).isEmpty());
}

// The published name of an "Indicator.<Name>" entry: "Font" for "Font.Height".
std::string_view PublishedName(const QString& Entry, std::string& Storage) {
  // Storage keeps the characters alive for the returned view and is overwritten by the next call.
  // "Indicator.Font.Color" leaves "Font.Color" in Storage and returns "Font"; "Indicator.Caption"
  // has no further dot, so find gives npos and all of "Caption" is returned.
  Storage = Entry.mid(static_cast<qsizetype>(std::string_view("Indicator.").size())).toStdString();
  return std::string_view(Storage).substr(0, Storage.find('.'));
}

TEST(DesignerPlugin, ScopeShowsThePanelPropertiesInDeclarationOrder) {
  ASSERT_NE(Entry("quorvadel::TScope"), nullptr);
  std::unique_ptr<QWidget> Widget(Entry("quorvadel::TScope")->createWidget(nullptr));
  auto* Scope = qobject_cast<TScope*>(Widget.get());
  ASSERT_NE(Scope, nullptr);
  const QStringList Names = IndicatorPropertyNames(*Scope);
  ASSERT_GE(Names.size(), 2);
  // The enumerations and the fonts' name, size and style are typed
  // properties (drop-downs, font editor) instead.
  EXPECT_EQ(Names[0], QStringLiteral("Indicator.Font.Color"));
  EXPECT_EQ(Names[1], QStringLiteral("Indicator.Font.Charset"));

  // Position of each published property in the declaration.
  const auto& Table = IndicatorProperties();
  // Index in the declaration table, or -1 for a name that is not published.
  auto Position = [&](std::string_view Name) {
    for (std::size_t I = 0; I < Table.size(); ++I) {
      if (Table[I].Name == Name) return static_cast<int>(I);
    }
    return -1;
  };
  int Last = -1;
  std::string Storage;
  for (const QString& Name : Names) {
    SCOPED_TRACE(Name.toStdString());
    const int P = Position(PublishedName(Name, Storage));
    ASSERT_GE(P, 0);
    // Equal positions are allowed, since several entries can come from one property: Font.Color
    // and Font.Charset both map to Font.
    EXPECT_GE(P, Last);
    Last = P;
    // Each holds the panel's current value.
    const auto Value = GetIndicatorProperty(Scope->Indicator(), Storage);
    ASSERT_TRUE(Value.has_value());
    const QVariant Shown = Scope->property(Name.toLatin1().constData());
    if (const auto* Text = std::get_if<std::string>(&*Value)) {
      EXPECT_EQ(Shown.toString().toStdString(), *Text);
    } else if (Shown.typeId() == QMetaType::QColor) {
      // The panel keeps colours as integers, so this branch has to come before the plain integer
      // one. ColorToRGB turns a system colour into its actual value, the only form a QColor can
      // hold.
      const TColor C = ColorToRGB(static_cast<TColor>(std::get<std::int64_t>(*Value)));
      const auto Color = Shown.value<QColor>();
      EXPECT_EQ(RGB(Color.red(), Color.green(), Color.blue()), C);
    } else if (const auto* I = std::get_if<std::int64_t>(&*Value)) {
      EXPECT_EQ(Shown.toLongLong(), *I);
    } else if (const auto* D = std::get_if<double>(&*Value)) {
      EXPECT_EQ(Shown.toDouble(), *D);
    } else {
      // With text, integers and doubles handled above, the value must be a bool; std::get throws
      // if it is anything else.
      EXPECT_EQ(Shown.toBool(), std::get<bool>(*Value));
    }
  }
  // Every settable property is there, as an entry or as a designable Qt
  // property; fonts as their colour and character set entries and a QFont.
  const QMetaObject* Meta = Scope->metaObject();
  // The reverse direction: the loop above proved that every entry is a known property, this one
  // that no settable property was left out.
  for (const TIndicatorProperty& P : Table) {
    SCOPED_TRACE(std::string(P.Name));
    if (P.Kind == TPropKind::pkFont) {
      EXPECT_TRUE(Names.contains(QStringLiteral("Indicator.%1.Color").arg(QLatin1String(P.Name))));
      EXPECT_FALSE(Names.contains(QStringLiteral("Indicator.%1.Name").arg(QLatin1String(P.Name))));
      const char* Typed = TScope::QtPropertyOf(QByteArray("Indicator.") + QByteArray(P.Name.data(), static_cast<qsizetype>(P.Name.size())) + ".Name");
      ASSERT_NE(Typed, nullptr);
      // An unknown name gives index -1 and an invalid property, which is not designable, so a
      // wrong mapping fails on the next line.
      const QMetaProperty Font = Meta->property(Meta->indexOfProperty(Typed));
      EXPECT_TRUE(Font.isDesignable());
      EXPECT_EQ(Font.metaType().id(), QMetaType::QFont);
    } else if (P.Kind == TPropKind::pkEnumeration) {
      EXPECT_FALSE(Names.contains(QStringLiteral("Indicator.%1").arg(QLatin1String(P.Name))));
      const char* Typed = TScope::QtPropertyOf(QByteArray("Indicator.") + QByteArray(P.Name.data(), static_cast<qsizetype>(P.Name.size())));
      ASSERT_NE(Typed, nullptr);
      const QMetaProperty Enum = Meta->property(Meta->indexOfProperty(Typed));
      EXPECT_TRUE(Enum.isDesignable());
      ASSERT_TRUE(Enum.isEnumType());
      QStringList Keys;
      for (int I = 0; I < Enum.enumerator().keyCount(); ++I) Keys.append(QLatin1String(Enum.enumerator().key(I)));
      QStringList Expected;
      for (std::string_view V : P.ValueNames) Expected.append(QLatin1String(V.data(), static_cast<qsizetype>(V.size())));
      // Comparing whole lists checks spelling, number and order of the enumeration's keys at once.
      EXPECT_EQ(Keys, Expected);
    } else if (P.Set) {
      // An entry, or (the trigger and cursor settings) a designable typed
      // property instead.
      const bool Entry = Names.contains(QStringLiteral("Indicator.%1").arg(QLatin1String(P.Name)));
      const char* Typed = TScope::QtPropertyOf(QByteArray("Indicator.") + QByteArray(P.Name.data(), static_cast<qsizetype>(P.Name.size())));
      // Exactly one of the two must hold: a property shown both as an entry and as a typed
      // property fails, and so does one shown as neither.
      EXPECT_NE(Entry, Typed != nullptr);
      if (Typed != nullptr) {
        const int Index = Meta->indexOfProperty(Typed);
        ASSERT_GE(Index, 0) << Typed;
        EXPECT_TRUE(Meta->property(Index).isDesignable()) << Typed;
      }
    }
  }
}

TEST(DesignerPlugin, EditedPropertiesReachThePanel) {
  // Entry is the Qt property that is set, Property the panel's own path for the same setting, and
  // Expected what the panel must hold afterwards.
  struct TCase {
    const char* Entry;
    QVariant Value;
    const char* Property;
    TPropValue Expected;
  };
  const TCase Cases[] = {
      {"Indicator.Caption", QStringLiteral("X"), "Caption", std::string("X")},
      {"Indicator.Font.Charset", 2, "Font.Charset", std::int64_t{2}},
      {"mouseMode", QStringLiteral("mmPan"), "MouseMode", std::string("mmPan")},
      {"gridLineStyle", QStringLiteral("psDot"), "GridLineStyle", std::string("psDot")},
  };
  ASSERT_NE(Entry("quorvadel::TScope"), nullptr);
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Entry);
    // A new widget for each case, so no edit can influence the next one.
    std::unique_ptr<QWidget> Widget(Entry("quorvadel::TScope")->createWidget(nullptr));
    auto* Scope = qobject_cast<TScope*>(Widget.get());
    ASSERT_NE(Scope, nullptr);
    // The starting value must differ from the expected one; otherwise the edit could be ignored
    // and the test would still pass.
    ASSERT_NE(GetIndicatorProperty(Scope->Indicator(), C.Property), C.Expected);
    Scope->setProperty(C.Entry, C.Value);
    EXPECT_EQ(GetIndicatorProperty(Scope->Indicator(), C.Property), C.Expected);
    // Designer shows the value the panel took.
    if (C.Value.typeId() == QMetaType::QString && Scope->property(C.Entry).canConvert<QString>()) {
      // Compared as text, because the property may read back as another type than the string that
      // was written.
      EXPECT_EQ(Scope->property(C.Entry).toString(), C.Value.toString());
    } else {
      EXPECT_EQ(Scope->property(C.Entry), C.Value);
    }
  }
}

TEST(DesignerPlugin, ScopeStartsItsTextEntriesNotForTranslationInDeclarationOrder) {
  QDesignerCustomWidgetInterface* W = Entry("quorvadel::TScope");
  ASSERT_NE(W, nullptr);
  std::unique_ptr<QWidget> Widget(W->createWidget(nullptr));
  ASSERT_NE(Widget, nullptr);
  // The text entries of a new widget, in its (declaration) order.
  QStringList Texts;
  for (const QString& Name : IndicatorPropertyNames(*Widget)) {
    // A text entry is recognised by the type of its current value, not by a list of names, so new
    // text properties are covered without a change here.
    if (Widget->property(Name.toLatin1().constData()).typeId() == QMetaType::QString) Texts.append(Name);
  }
  // These two checks keep the final comparison from passing on two empty lists.
  ASSERT_TRUE(Texts.contains(QStringLiteral("Indicator.Caption")));
  ASSERT_TRUE(Texts.contains(QStringLiteral("Indicator.UnitsY")));

  QXmlStreamReader Xml(W->domXml());
  QStringList Listed;
  while (!Xml.atEnd()) {
    if (Xml.readNext() != QXmlStreamReader::StartElement || Xml.name() != QLatin1String("property")) continue;
    const QString Name = Xml.attributes().value(QLatin1String("name")).toString();
    // Leaves out ordinary properties of the snippet that are not panel entries.
    if (!Name.startsWith(QLatin1String("Indicator."))) continue;
    SCOPED_TRACE(Name.toStdString());
    Listed.append(Name);
    // Dynamic, so uic calls setProperty.
    EXPECT_EQ(Xml.attributes().value(QLatin1String("stdset")), QLatin1String("0"));
    ASSERT_TRUE(Xml.readNextStartElement());
    EXPECT_EQ(Xml.name(), QLatin1String("string"));
    EXPECT_EQ(Xml.attributes().value(QLatin1String("notr")), QLatin1String("true"));
    // Must come after the attribute check, as readElementText moves the reader past this element.
    // The snippet has to carry the same text that a new widget starts with.
    EXPECT_EQ(Xml.readElementText(), Widget->property(Name.toLatin1().constData()).toString());
  }
  EXPECT_FALSE(Xml.hasError()) << Xml.errorString().toStdString();
  EXPECT_EQ(Listed, Texts);
}

TEST(DesignerPlugin, RefusedEditsShowThePanelsValueAgain) {
  ASSERT_NE(Entry("quorvadel::TScope"), nullptr);
  std::unique_ptr<QWidget> Widget(Entry("quorvadel::TScope")->createWidget(nullptr));
  auto* Scope = qobject_cast<TScope*>(Widget.get());
  ASSERT_NE(Scope, nullptr);
  const auto Before = GetIndicatorProperty(Scope->Indicator(), "GraphicColor");
  ASSERT_TRUE(Before.has_value());
  // A text that names no colour: the panel must keep its value.
  Scope->setProperty("Indicator.GraphicColor", QStringLiteral("clNoColour"));
  EXPECT_EQ(GetIndicatorProperty(Scope->Indicator(), "GraphicColor"), Before);
  // Reading the property back must give the panel's colour, not the rejected text that was just
  // set.
  EXPECT_EQ(Scope->property("Indicator.GraphicColor").value<QColor>(),
            ToQColor(static_cast<TColor>(std::get<std::int64_t>(*Before))));
}

// ================================================= one copy of the controls

TEST(DesignerPlugin, CursorStartUpRanForTheSharedTable) {
  ASSERT_NE(Collection(), nullptr);
  const std::array<std::pair<TCursor, const char*>, 6> Cursors = {{
      {crHand, "HAND"},
      {crHandHold, "HANDHOLD"},
      {crZoom, "ZOOM"},
      {crScale, "SCALE"},
      {crScaleX, "SCALEX"},
      {crScaleY, "SCALEY"},
  }};
  for (const auto& [Id, Name] : Cursors) {
    SCOPED_TRACE(Name);
    // Checked first, since two null pointers would pass the comparison below.
    ASSERT_NE(CursorImage(Name), nullptr);
    // Compares addresses, not pictures: the table must hold the very image that CursorImage
    // returns.
    EXPECT_EQ(ScreenCursors().Get(Id), CursorImage(Name));
  }
}

TEST(DesignerPlugin, PluginUsesLumetrasCopyOfTheControls) {
  ASSERT_NE(Collection(), nullptr);
  // RTLD_NOLOAD only returns a handle if the library is already in the process, so the Collection
  // call above has to come first.
  void* Plugin = dlopen(QUORVADEL_PLUGIN_FILE, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(Plugin, nullptr) << dlerror();
  // Looked up from the plugin, each resolves to the one definition the
  // process has, not to one inside the plugin.
  const char* Symbols[] = {"_ZN9quorvadel13ScreenCursorsEv", "_ZN9quorvadel18EnsureScopeStartupEv",
                           "_ZN9quorvadel6TScope16staticMetaObjectE"};
  for (const char* Symbol : Symbols) {
    SCOPED_TRACE(Symbol);
    // dlsym on a handle searches the plugin itself before its dependencies, so a private exported
    // copy would be found first and differ from the process-wide address below.
    void* FromPlugin = dlsym(Plugin, Symbol);
    ASSERT_NE(FromPlugin, nullptr);
    EXPECT_EQ(FromPlugin, dlsym(RTLD_DEFAULT, Symbol));
    Dl_info Info{};
    ASSERT_NE(dladdr(FromPlugin, &Info), 0);
    // dladdr names the file that contains the address, which shows that the shared definition
    // comes from the library and not from the plugin.
    EXPECT_NE(std::string(Info.dli_fname).find("libLumetra"), std::string::npos) << Info.dli_fname;
  }
  // Gives back only the reference taken by dlopen above; the loader still holds its own, so the
  // plugin stays loaded.
  dlclose(Plugin);
}

}  // namespace
