// The Designer entries of TScopeList and TScope and the collection that
// hands them to Designer.
#include "package/ScopeReg.hpp"

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QWidget>

#include <functional>
#include <utility>

#include "chart/ScopeControls.hpp"

namespace quorvadel {

namespace {

struct TEntryInfo {
  // Qualified: uic writes it into the generated code as is.
  QString ClassName;
  // What the widget box shows.
  QString DisplayName;
  QString ObjectName;
  QString IconName;
  QString ToolTip;
  QString WhatsThis;
  QSize DefaultSize;
  std::function<QWidget*(QWidget*)> Create;
};

class TWidgetEntry final : public QDesignerCustomWidgetInterface {
public:
  explicit TWidgetEntry(TEntryInfo Info) : FInfo(std::move(Info)) {}

  QString name() const override { return FInfo.ClassName; }
  QString group() const override { return QStringLiteral("Quorvadel"); }
  QString toolTip() const override { return FInfo.ToolTip; }
  QString whatsThis() const override { return FInfo.WhatsThis; }
  QString includeFile() const override { return QStringLiteral("chart/ScopeControls.hpp"); }
  QIcon icon() const override { return QIcon(QPixmap::fromImage(PaletteImage(FInfo.IconName))); }
  bool isContainer() const override { return false; }
  QWidget* createWidget(QWidget* Parent) override { return FInfo.Create(Parent); }
  bool isInitialized() const override { return FInitialized; }
  void initialize(QDesignerFormEditorInterface* /*Core*/) override { FInitialized = true; }

  // The display name keeps the namespace out of the widget box; the class
  // stays qualified in stored forms.
  QString domXml() const override {
    return QStringLiteral(
               "<ui language=\"c++\" displayname=\"%1\">\n"
               " <widget class=\"%2\" name=\"%3\">\n"
               "  <property name=\"geometry\">\n"
               "   <rect><x>0</x><y>0</y><width>%4</width><height>%5</height></rect>\n"
               "  </property>\n"
               " </widget>\n"
               "</ui>\n")
        .arg(FInfo.DisplayName, FInfo.ClassName, FInfo.ObjectName)
        .arg(FInfo.DefaultSize.width())
        .arg(FInfo.DefaultSize.height());
  }

private:
  TEntryInfo FInfo;
  bool FInitialized = false;
};

}  // namespace

std::vector<std::unique_ptr<QDesignerCustomWidgetInterface>> Register() {
  std::vector<std::unique_ptr<QDesignerCustomWidgetInterface>> Result;
  Result.push_back(std::make_unique<TWidgetEntry>(TEntryInfo{
      QStringLiteral("quorvadel::TScopeList"), QStringLiteral("TScopeList"), QStringLiteral("scopeList"),
      QStringLiteral("TSCOPELIST"), QStringLiteral("Several chart panels in one control"),
      QStringLiteral("A control holding several chart panels; the program adds the panels and places "
                     "each one."),
      QSize(240, 200), [](QWidget* Parent) -> QWidget* { return new TScopeList(Parent); }}));
  Result.push_back(std::make_unique<TWidgetEntry>(TEntryInfo{
      QStringLiteral("quorvadel::TScope"), QStringLiteral("TScope"), QStringLiteral("scope"),
      QStringLiteral("TSCOPE"), QStringLiteral("Real-time chart"),
      QStringLiteral("A real-time oscilloscope-style chart: one panel over the whole control. Its "
                     "panel's properties are listed as Indicator.<Name>."),
      QSize(240, 160), [](QWidget* Parent) -> QWidget* {
        auto* Scope = new TScope(Parent);
        // Without them Designer could neither show nor store the panel's
        // properties.
        Scope->PublishIndicatorProperties();
        return Scope;
      }}));
  return Result;
}

TScopeDesignerCollection::TScopeDesignerCollection(QObject* Parent) : QObject(Parent), FWidgets(Register()) {}

QList<QDesignerCustomWidgetInterface*> TScopeDesignerCollection::customWidgets() const {
  QList<QDesignerCustomWidgetInterface*> Result;
  for (const auto& Entry : FWidgets) Result.append(Entry.get());
  return Result;
}

QImage TScopeDesignerCollection::paletteImage(const QString& Name) const { return PaletteImage(Name); }

}  // namespace quorvadel
