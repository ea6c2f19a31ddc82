// SPDX-License-Identifier: MIT
#include "gui/common/SingleInstance.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>

namespace {
// A path is at most this long; anything longer is no hand-over of ours.
constexpr qsizetype kLongest = 64 * 1024;
// The request ends with a NUL (a path never holds one); the answer is one byte.
constexpr char kEnd = '\0';
constexpr char kTaken = '1';

// The connecting program runs as this user: the socket file's mode already keeps others out,
// and its peer's credentials say so again for a socket in a shared folder.
bool SameUser(const QLocalSocket* socket) {
  struct ucred peer {};
  socklen_t size = sizeof peer;
  if (::getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
    return false;
  return peer.uid == ::getuid();
}
}  // namespace

SingleInstance::SingleInstance(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &SingleInstance::Accept);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::ServerName(const QString& runtimeDir) {
  QString folder = runtimeDir.isEmpty() ? qEnvironmentVariable("XDG_RUNTIME_DIR") : runtimeDir;
  if (!folder.isEmpty() && QDir(folder).exists()) return QDir(folder).filePath(QStringLiteral("scriptorix.window"));
  return QDir(QDir::tempPath()).filePath(QStringLiteral("scriptorix-%1.window").arg(::getuid()));
}

bool SingleInstance::HandOver(const QString& name, const QByteArray& file, int timeoutMs) {
  QLocalSocket socket;
  socket.connectToServer(name);
  if (!socket.waitForConnected(timeoutMs)) return false;
  socket.write(file + kEnd);
  if (!socket.waitForBytesWritten(timeoutMs)) return false;
  // Taken once the window says so: one that died meanwhile leaves this start to open its own.
  while (socket.bytesAvailable() == 0)
    if (!socket.waitForReadyRead(timeoutMs)) return false;
  return socket.read(1) == QByteArray(1, kTaken);
}

bool SingleInstance::Listen(const QString& name) {
  if (server_->listen(name)) return true;
  // Nobody answers on it (HandOver came first): a killed program's socket, which goes.
  if (server_->serverError() != QAbstractSocket::AddressInUseError) return false;
  QLocalServer::removeServer(name);
  return server_->listen(name);
}

void SingleInstance::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!SameUser(socket)) {
      socket->abort();
      continue;
    }
    auto* received = new QByteArray;
    connect(socket, &QObject::destroyed, [received] { delete received; });
    QPointer<QLocalSocket> guard(socket);
    connect(socket, &QLocalSocket::readyRead, this, [this, guard, received] {
      if (!guard) return;
      received->append(guard->readAll());
      if (received->size() > kLongest) return guard->abort();
      const qsizetype end = received->indexOf(kEnd);
      if (end < 0) return;
      const QByteArray file = received->left(end);
      guard->write(QByteArray(1, kTaken));
      guard->flush();
      guard->disconnectFromServer();
      QMetaObject::invokeMethod(
          this, [this, file] { emit FileHandedOver(file); }, Qt::QueuedConnection);
    });
  }
}
