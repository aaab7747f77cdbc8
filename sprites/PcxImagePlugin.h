#pragma once
// Lets every QImageReader (and so every picture dialog) read PCX files through our
// decoder. Linked statically: programs pull it in with Q_IMPORT_PLUGIN(TPcxImagePlugin).
#include <QImageIOHandler>
#include <QImageIOPlugin>

class TPcxImageHandler : public QImageIOHandler {
 public:
  bool canRead() const override;
  bool read(QImage* image) override;
  static bool CanRead(QIODevice* device);
};

class TPcxImagePlugin : public QImageIOPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "pcx.json")
 public:
  Capabilities capabilities(QIODevice* device, const QByteArray& format) const override;
  QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override;
};
