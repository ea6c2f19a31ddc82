// SPDX-License-Identifier: MIT
#pragma once
// One window per user: the first start listens on a local socket; a later start hands it the
// file it was given (a file manager's "Open with") and ends, and the running window comes
// forward and opens it.

#include <QByteArray>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(QObject* parent = nullptr);
  ~SingleInstance() override;

  // The socket of this user's window: in the user's runtime folder (`runtimeDir`, which the
  // system makes private to the user) when there is one, else a name with the user id in the
  // system's temporary folder. Empty `runtimeDir`: $XDG_RUNTIME_DIR.
  static QString ServerName(const QString& runtimeDir = {});

  // A second start: hands `file` (a file-system path, made absolute; empty to bring the window
  // forward only) to the window listening on `name`. True once that window took it.
  static bool HandOver(const QString& name, const QByteArray& file, int timeoutMs = 3000);

  // The first start: listens on `name` (a socket only this user may connect to; one left by a
  // program that was killed is replaced). False when it cannot.
  bool Listen(const QString& name);

 signals:
  // A later start handed a file over (empty: come forward only). Sent queued, from the event
  // loop, so whatever the window asks then is not asked inside the socket's own handler.
  void FileHandedOver(const QByteArray& file);

 private:
  void Accept();
  QLocalServer* server_;
};
