#pragma once
// One window per user and display: a second start hands its files to the copy already
// running there, which opens them and comes to the front. Copies of other users, or on
// other displays, have channels of their own and never see each other.
#include <QHash>
#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

class TInstanceChannel : public QObject {
  Q_OBJECT
 public:
  // The channel's address for `user` on the display the environment names: a socket in the
  // user's runtime folder when there is one, else in the temporary folder under the user's
  // id.
  static QString AddressFor(const QProcessEnvironment& env, const QString& user);

  explicit TInstanceChannel(QString address, QObject* parent = nullptr);
  ~TInstanceChannel() override;

  // Gives `files` (absolute paths; none just asks for the window) to the copy listening at
  // the address; true when one took them.
  bool HandOver(const QStringList& files, int timeoutMs = 3000);
  // Makes this copy the one the others hand their files to. False when another copy already
  // is, or the address cannot be used; a socket left by a copy that ended is taken over.
  bool Listen();

 signals:
  // What another start handed over (possibly nothing).
  void FilesArrived(const QStringList& files);

 private:
  void Accept();

  QString Address_;
  QLocalServer* Server_ = nullptr;
  QHash<QLocalSocket*, QByteArray> Pending_;
};
