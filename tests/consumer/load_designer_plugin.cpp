// Loads the installed Designer plugin as Qt Designer does, from the file
// given as the argument, and has it build both its widgets. It links no
// Lumetra library itself: the plugin has to find its own.
#include <QApplication>
#include <QPluginLoader>
#include <QStringList>
#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <cstdio>
#include <memory>

namespace {

int Fail(const QString& What) {
  std::fprintf(stderr, "load_designer_plugin: %s\n", qPrintable(What));
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication App(argc, argv);
  if (argc != 2) return Fail("usage: load_designer_plugin <plugin file>");
  QPluginLoader Loader(QString::fromLocal8Bit(argv[1]));
  QObject* Instance = Loader.instance();
  if (Instance == nullptr) return Fail(Loader.errorString());
  auto* Collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(Instance);
  if (Collection == nullptr) return Fail("not a QDesignerCustomWidgetCollectionInterface");

  QStringList Names;
  for (QDesignerCustomWidgetInterface* Entry : Collection->customWidgets()) {
    Names.append(Entry->name());
    const std::unique_ptr<QWidget> Widget(Entry->createWidget(nullptr));
    if (Widget == nullptr) return Fail(Entry->name() + " was not created");
    if (Entry->name() != QString::fromLatin1(Widget->metaObject()->className()))
      return Fail(Entry->name() + " created a " + Widget->metaObject()->className());
    Widget->resize(200, 120);
    Widget->show();
    QApplication::processEvents();
  }
  if (Names != QStringList{"quorvadel::TScopeList", "quorvadel::TScope"})
    return Fail("widgets: " + Names.join(", "));
  return 0;
}
