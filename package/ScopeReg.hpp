// The Qt Designer plugin of the chart controls: TScopeList and TScope in the
// widget box's "Quorvadel" group, with their palette icons.
//
// Designer finds the plugin in its plugin folder (or under
// QT_PLUGIN_PATH/designer) and asks the collection for its entries; the
// controls themselves live in the shared library Lumetra.
#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringView>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <memory>
#include <vector>

namespace quorvadel {

// The palette icon "TSCOPE" or "TSCOPELIST": 24 x 24, indexed, with the 16
// standard colours as its colour table (one 4-bit index per pixel). A null
// image for any other name.
QImage PaletteImage(QStringView Name);

// The widget box entries of the package, in palette order: TScopeList, then
// TScope.
std::vector<std::unique_ptr<QDesignerCustomWidgetInterface>> Register();

// What Designer loads.
class TScopeDesignerCollection : public QObject, public QDesignerCustomWidgetCollectionInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
  Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

public:
  explicit TScopeDesignerCollection(QObject* Parent = nullptr);

  QList<QDesignerCustomWidgetInterface*> customWidgets() const override;

  // PaletteImage for whoever holds only the loaded plugin (a module exports
  // nothing else to its loader).
  Q_INVOKABLE QImage paletteImage(const QString& Name) const;

private:
  std::vector<std::unique_ptr<QDesignerCustomWidgetInterface>> FWidgets;
};

}  // namespace quorvadel
