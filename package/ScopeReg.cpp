// The Designer entries of TScopeList and TScope and the collection that
// hands them to Designer.
#include "package/ScopeReg.hpp"

#include <QApplication>
#include <QByteArray>
#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerPropertyEditorInterface>
#include <QtDesigner/QDesignerDynamicPropertySheetExtension>
#include <QtDesigner/QDesignerPropertySheetExtension>
#include <QtDesigner/QExtensionManager>

#include <functional>
#include <memory>
#include <utility>

#include "widgets/ScopeControls.hpp"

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
  // Designer's core is null outside Designer.
  std::function<QWidget*(QWidget*, QDesignerFormEditorInterface*)> Create;
  // Property elements the widget box entry starts the widget with.
  std::function<QString()> Properties = [] { return QString(); };
};

class TWidgetEntry final : public QDesignerCustomWidgetInterface {
public:
  explicit TWidgetEntry(TEntryInfo Info) : FInfo(std::move(Info)) {}

  QString name() const override { return FInfo.ClassName; }
  QString group() const override { return QStringLiteral("Quorvadel"); }
  QString toolTip() const override { return FInfo.ToolTip; }
  QString whatsThis() const override { return FInfo.WhatsThis; }
  QString includeFile() const override { return QStringLiteral("widgets/ScopeControls.hpp"); }
  QIcon icon() const override { return QIcon(QPixmap::fromImage(PaletteImage(FInfo.IconName))); }
  bool isContainer() const override { return false; }
  QWidget* createWidget(QWidget* Parent) override { return FInfo.Create(Parent, FCore); }
  bool isInitialized() const override { return FInitialized; }
  void initialize(QDesignerFormEditorInterface* Core) override {
    FCore = Core;
    FInitialized = true;
  }

  // The display name keeps the namespace out of the widget box; the class
  // stays qualified in stored forms.
  QString domXml() const override {
    return QStringLiteral(
               "<ui language=\"c++\" displayname=\"%1\">\n"
               " <widget class=\"%2\" name=\"%3\">\n"
               "  <property name=\"geometry\">\n"
               "   <rect><x>0</x><y>0</y><width>%4</width><height>%5</height></rect>\n"
               "  </property>\n"
               "%6"
               " </widget>\n"
               "</ui>\n")
        .arg(FInfo.DisplayName, FInfo.ClassName, FInfo.ObjectName)
        .arg(FInfo.DefaultSize.width())
        .arg(FInfo.DefaultSize.height())
        .arg(FInfo.Properties());
  }

private:
  TEntryInfo FInfo;
  QDesignerFormEditorInterface* FCore = nullptr;
  bool FInitialized = false;
};

constexpr QLatin1StringView EntryPrefix("Indicator.");

// TScope's text entries as the widget box starts them: not for translation.
// Designer keeps that flag through later edits, and uic then sets them in
// setupUi in the file's order; translatable texts would come in
// retranslateUi, after the stored margins they move.
QString ScopeTextProperties() {
  static const QString Xml = [] {
    TScope Scope;
    Scope.PublishIndicatorProperties();
    QString Result;
    for (const QByteArray& Name : Scope.dynamicPropertyNames()) {
      const QVariant Value = Scope.property(Name.constData());
      if (!Name.startsWith(EntryPrefix.data()) || Value.typeId() != QMetaType::QString) continue;
      Result += QStringLiteral("  <property name=\"%1\" stdset=\"0\">\n"
                               "   <string notr=\"true\">%2</string>\n"
                               "  </property>\n")
                    .arg(QString::fromLatin1(Name), Value.toString().toHtmlEscaped());
    }
    return Result;
  }();
  return Xml;
}

// Designer's property sheet keeps its own copy of dynamic properties and
// stores it after telling the widget. So once the panel has dealt with an
// edit, the sheet and the property editor are given what the panel holds:
// the entries a setter moved besides, and a refused value put back.
//
// Texts are held in Designer's own string type, which cannot be made here.
// A refused one gets the sheet's value from before back: the sheet still
// holds it while the widget hears of the edit. Keys typed in one go reach
// the widget before the sheet is followed, hence the value from before the
// first refusal since the last taken value.
class TPanelFollower : public std::enable_shared_from_this<TPanelFollower> {
public:
  TPanelFollower(QDesignerFormEditorInterface* Core, TScope* Scope) : FCore(Core), FScope(Scope) {}

  void Routed(const QByteArray& Name, bool Taken) {
    // Form previews have no sheet to follow.
    if (QDesignerFormWindowInterface::findFormWindow(FScope) == nullptr) return;
    QDesignerPropertySheetExtension* Sheet = this->Sheet();
    if (Sheet == nullptr) return;
    const int Edited = Sheet->indexOf(QString::fromLatin1(Name));
    if (Edited >= 0) {
      if (Taken) {
        FRestore.remove(Edited);
      } else if (!FRestore.contains(Edited)) {
        FRestore.insert(Edited, Sheet->property(Edited));
      }
    }
    if (FPending) return;
    FPending = true;
    // Weak: the widget owns the follower and frees it before it is gone as
    // a context.
    QTimer::singleShot(0, FScope, [Self = weak_from_this()] {
      if (const auto Follower = Self.lock()) Follower->Follow();
    });
  }

private:
  QDesignerPropertySheetExtension* Sheet() const {
    return qt_extension<QDesignerPropertySheetExtension*>(FCore->extensionManager(), FScope);
  }

  void Follow() {
    FPending = false;
    const QHash<int, QVariant> Restore = std::exchange(FRestore, {});
    QDesignerPropertySheetExtension* Sheet = this->Sheet();
    if (Sheet == nullptr) return;
    QDesignerPropertyEditorInterface* Editor = FCore->propertyEditor();
    for (int I = 0; I < Sheet->count(); ++I) {
      const QString Entry = Sheet->propertyName(I);
      if (!Entry.startsWith(EntryPrefix)) continue;
      const QVariant Shown = Sheet->property(I);
      const QVariant Held = FScope->property(Entry.toLatin1().constData());
      QVariant Value;
      if (Shown.metaType() == Held.metaType()) {
        if (Shown != Held) Value = Held;
      } else {
        Value = Restore.value(I);
      }
      if (!Value.isValid()) continue;
      Sheet->setProperty(I, Value);
      Sheet->setChanged(I, true);
      if (Editor == nullptr || Editor->object() != FScope) continue;
      if (Restore.contains(I) && Typing(Editor) != nullptr) {
        ShowWhenLeft(Entry);
      } else {
        Editor->setPropertyValue(Entry, Value, true);
      }
    }
    TakeOverStoredEntries(Sheet, Editor);
  }

  // A form stored before the enumerations and fonts had designable
  // properties holds them as entries ("Indicator.MouseMode"); the panel has
  // taken them by now. The property takes over, so that the form is saved
  // with it and no stale entry is applied after it.
  void TakeOverStoredEntries(QDesignerPropertySheetExtension* Sheet, QDesignerPropertyEditorInterface* Editor) {
    auto* Dynamic = qt_extension<QDesignerDynamicPropertySheetExtension*>(FCore->extensionManager(), FScope);
    if (Dynamic == nullptr) return;
    bool Removed = false;
    // From the end: removing shifts the indices after it.
    for (int I = Sheet->count() - 1; I >= 0; --I) {
      const char* Property = TScope::QtPropertyOf(Sheet->propertyName(I).toLatin1());
      if (Property == nullptr || !Dynamic->isDynamicProperty(I)) continue;
      Dynamic->removeDynamicProperty(I);
      Removed = true;
      const int Typed = Sheet->indexOf(QString::fromLatin1(Property));
      if (Typed >= 0) Sheet->setChanged(Typed, true);
    }
    if (Removed && Editor != nullptr && Editor->object() == FScope) Editor->setObject(FScope);
  }

  // Designer applies a text at every key typed, so a name being typed is
  // refused until it is complete: the one typing keeps the text until done.
  static QLineEdit* Typing(QDesignerPropertyEditorInterface* Editor) {
    auto* Field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return Field != nullptr && Editor->isAncestorOf(Field) ? Field : nullptr;
  }

  // Shows the entry as the sheet holds it by then once the text field is
  // left.
  void ShowWhenLeft(const QString& Entry) {
    QPointer<QLineEdit> Field = Typing(FCore->propertyEditor());
    auto Connection = std::make_shared<QMetaObject::Connection>();
    *Connection = QObject::connect(qApp, &QApplication::focusChanged, FScope,
                                   [Self = weak_from_this(), Field, Entry, Connection](QWidget*, QWidget* Now) {
                                     if (Field != nullptr && Now == Field.data()) return;
                                     QObject::disconnect(*Connection);
                                     if (const auto Follower = Self.lock()) Follower->Show(Entry);
                                   });
  }

  void Show(const QString& Entry) {
    QDesignerPropertySheetExtension* Sheet = this->Sheet();
    QDesignerPropertyEditorInterface* Editor = FCore->propertyEditor();
    const int Index = Sheet != nullptr ? Sheet->indexOf(Entry) : -1;
    if (Index >= 0 && Editor != nullptr && Editor->object() == FScope) {
      Editor->setPropertyValue(Entry, Sheet->property(Index), true);
    }
  }

  QDesignerFormEditorInterface* FCore;
  TScope* FScope;
  // Sheet index -> the value to put back.
  QHash<int, QVariant> FRestore;
  bool FPending = false;
};

}  // namespace

std::vector<std::unique_ptr<QDesignerCustomWidgetInterface>> Register() {
  std::vector<std::unique_ptr<QDesignerCustomWidgetInterface>> Result;
  Result.push_back(std::make_unique<TWidgetEntry>(TEntryInfo{
      QStringLiteral("quorvadel::TScopeList"), QStringLiteral("TScopeList"), QStringLiteral("scopeList"),
      QStringLiteral("TSCOPELIST"), QStringLiteral("Several chart panels in one control"),
      QStringLiteral("A control holding several chart panels; the program adds the panels and places "
                     "each one."),
      QSize(240, 200),
      [](QWidget* Parent, QDesignerFormEditorInterface* /*Core*/) -> QWidget* { return new TScopeList(Parent); }}));
  Result.push_back(std::make_unique<TWidgetEntry>(TEntryInfo{
      QStringLiteral("quorvadel::TScope"), QStringLiteral("TScope"), QStringLiteral("scope"),
      QStringLiteral("TSCOPE"), QStringLiteral("Real-time chart"),
      QStringLiteral("A real-time oscilloscope-style chart: one panel over the whole control. Its "
                     "panel's properties are listed as Indicator.<Name>."),
      QSize(240, 160),
      [](QWidget* Parent, QDesignerFormEditorInterface* Core) -> QWidget* {
        auto* Scope = new TScope(Parent);
        // Without them Designer could neither show nor store the panel's
        // properties.
        Scope->PublishIndicatorProperties();
        if (Core != nullptr) {
          // Owned by the hook, which the widget owns; its queued calls and
          // connections have the widget as context.
          auto Follower = std::make_shared<TPanelFollower>(Core, Scope);
          Scope->OnIndicatorRouted = [Follower](const QByteArray& Name, bool Taken) { Follower->Routed(Name, Taken); };
        }
        return Scope;
      },
      ScopeTextProperties}));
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
