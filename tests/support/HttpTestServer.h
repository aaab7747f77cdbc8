#pragma once
// A small HTTP server on 127.0.0.1 for tests that download: it answers GET requests from a
// table of paths, 404 for the rest, and can cut a file off halfway as a failing network
// would. It runs in the test's own thread, served while the code under test waits in its
// event loop.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QSet>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace mvtest {

class THttpTestServer {
 public:
  THttpTestServer() {
    Server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&Server_, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = Server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Serve(socket); });
      }
    });
  }

  bool Listening() const { return Server_.isListening(); }
  QString BaseUrl() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(Server_.serverPort());
  }

  // `path` is the request path without the leading "/", as in "mv/Data/file.txt".
  void Put(const QString& path, const QByteArray& body) { Files_.insert(path, body); }
  // Announces the whole length, sends half of the body and closes the connection.
  void PutCutOff(const QString& path, const QByteArray& body) {
    Put(path, body);
    CutOff_.insert(path);
  }
  // Every path asked for, in order.
  const QStringList& Requests() const { return Requests_; }

 private:
  void Serve(QTcpSocket* socket) {
    QByteArray& pending = Pending_[socket];
    pending += socket->readAll();
    const qsizetype end = pending.indexOf("\r\n\r\n");
    if (end < 0) return;
    const QList<QByteArray> requestLine = pending.left(pending.indexOf("\r\n")).split(' ');
    Pending_.remove(socket);
    const QString path =
        QString::fromUtf8(QByteArray::fromPercentEncoding(requestLine.value(1))).mid(1);
    Requests_ << path;
    const auto found = Files_.constFind(path);
    if (found == Files_.constEnd()) {
      socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
      socket->disconnectFromHost();
      return;
    }
    const QByteArray& body = *found;
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
    if (CutOff_.contains(path)) {
      socket->write(body.left(body.size() / 2));
      socket->flush();
      socket->abort();
      return;
    }
    socket->write(body);
    socket->disconnectFromHost();
  }

  QTcpServer Server_;
  QHash<QString, QByteArray> Files_;
  QSet<QString> CutOff_;
  QHash<QTcpSocket*, QByteArray> Pending_;
  QStringList Requests_;
};

}  // namespace mvtest
