/*
 * Turns a picture name into an icon by rendering its SVG resource at seven pixel sizes, and keeps
 * each result in a cache that lasts as long as the program.
 */
#include "ui/qt/Pictures.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// Resource initialisation must be named outside any namespace.
static void InitPictureResources() {
  Q_INIT_RESOURCE(lumbrel);
}

namespace lumbrel::qt {

QIcon Picture(const std::string& name) {
  // Registers the resources once, on the first call; without it the file lookup below could find
  // nothing in a statically linked library.
  static bool initialised = (InitPictureResources(), true);
  (void)initialised;
  static QHash<QString, QIcon> cache;
  QString key = QString::fromStdString(name);
  if (auto found = cache.find(key); found != cache.end()) {
    return *found;
  }
  QIcon icon;
  QString file = QStringLiteral(":/lumbrel/%1.svg").arg(key);
  if (QFile::exists(file)) {
    QSvgRenderer renderer(file);
    for (int size : {16, 20, 24, 32, 48, 64, 128}) {
      QPixmap pixmap(size, size);
      pixmap.fill(Qt::transparent);
      QPainter painter(&pixmap);
      renderer.render(&painter);
      painter.end();
      icon.addPixmap(pixmap);
    }
  }
  // A null icon is cached as well, so an unknown name is looked up only once.
  cache.insert(key, icon);
  return icon;
}

}  // namespace lumbrel::qt
