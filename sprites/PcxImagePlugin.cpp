/*
 * Lets Qt's image classes load PCX pictures: the plugin decides by format name or leading bytes,
 * and its handler decodes the data into a QImage. Writing is not offered.
 */
#include "sprites/PcxImagePlugin.h"

#include "sprites/gfx_pcx.h"

bool TPcxImageHandler::CanRead(QIODevice* device) {
  if (!device) return false;
  // Peeking leaves the bytes in the device for read to decode from the start.
  const QByteArray head = device->peek(4);
  // Manufacturer 10, a known version, run-length encoding.
  return head.size() == 4 && static_cast<quint8>(head[0]) == 10 &&
         static_cast<quint8>(head[1]) <= 5 && static_cast<quint8>(head[2]) == 1;
}

bool TPcxImageHandler::canRead() const {
  if (!CanRead(device())) return false;
  setFormat("pcx");
  return true;
}

bool TPcxImageHandler::read(QImage* image) {
  TPCX pcx;
  if (!pcx.LoadFromBytes(device()->readAll())) return false;
  *image = pcx.ToImage();
  return !image->isNull();
}

QImageIOPlugin::Capabilities TPcxImagePlugin::capabilities(QIODevice* device,
                                                           const QByteArray& format) const {
  // A named format is accepted without looking at the device.
  if (format.toLower() == "pcx") return CanRead;
  if (!format.isEmpty() || !device || !device->isOpen()) return {};
  return TPcxImageHandler::CanRead(device) ? CanRead : Capabilities();
}

// The caller owns the handler; an empty format is reported as pcx.
QImageIOHandler* TPcxImagePlugin::create(QIODevice* device, const QByteArray& format) const {
  auto* handler = new TPcxImageHandler;
  handler->setDevice(device);
  handler->setFormat(format.isEmpty() ? QByteArray("pcx") : format);
  return handler;
}

// The plugin metadata must be compiled as a static plugin, like this file.
#include "moc_PcxImagePlugin.cpp"
