#include "app/ui/InstanceChannel.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>

namespace {

// A message larger than this is not a list of files someone started the program with.
constexpr qsizetype kMaxMessage = 256 * 1024;

QString SafePart(QString text) {
  static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.-]"));
  return text.replace(unsafe, QStringLiteral("_"));
}

}  // namespace

QString TInstanceChannel::AddressFor(const QProcessEnvironment& env, const QString& user) {
  QString display = QStringLiteral("x%1-w%2").arg(env.value(QStringLiteral("DISPLAY")),
                                                  env.value(QStringLiteral("WAYLAND_DISPLAY")));
  display = SafePart(display);
  const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
    return QDir(runtime).filePath(QStringLiteral("mv32-") + display);
  return QDir(QDir::tempPath()).filePath(QStringLiteral("mv32-%1-%2").arg(SafePart(user), display));
}

TInstanceChannel::TInstanceChannel(QString address, QObject* parent)
    : QObject(parent), Address_(std::move(address)) {}

TInstanceChannel::~TInstanceChannel() {
  if (Server_) Server_->close();
}

bool TInstanceChannel::HandOver(const QStringList& files, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(Address_);
  if (!socket.waitForConnected(timeoutMs)) return false;
  QByteArray message;
  for (const QString& file : files) message += file.toUtf8() + '\n';
  message += '\n';  // the end of the list
  socket.write(message);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  // The listener closes its end once it has the whole list.
  socket.waitForDisconnected(timeoutMs);
  return true;
}

bool TInstanceChannel::Listen() {
  if (Server_) return true;
  // Listening replaces whatever lies at the address, so first ask whether a copy answers
  // there; a socket nobody answers on was left by a copy that ended.
  {
    QLocalSocket probe;
    probe.connectToServer(Address_);
    if (probe.waitForConnected(500)) return false;
  }
  QLocalServer::removeServer(Address_);
  auto* server = new QLocalServer(this);
  // Only this user may hand files over.
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(Address_)) {
    delete server;
    return false;
  }
  Server_ = server;
  connect(Server_, &QLocalServer::newConnection, this, &TInstanceChannel::Accept);
  return true;
}

void TInstanceChannel::Accept() {
  while (QLocalSocket* socket = Server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QObject::destroyed, this, [this, socket] { Pending_.remove(socket); });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      QByteArray& got = Pending_[socket];
      got += socket->readAll();
      if (got.size() > kMaxMessage) {
        socket->abort();
        return;
      }
      if (!got.endsWith("\n\n") && got != "\n") return;
      QStringList files;
      for (const QByteArray& line : got.split('\n'))
        if (!line.isEmpty()) files << QString::fromUtf8(line);
      Pending_.remove(socket);
      socket->disconnectFromServer();
      emit FilesArrived(files);
    });
  }
}
