// SPDX-License-Identifier: MIT
#include "gui/common/OffThread.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QThread>
#include <utility>

namespace off_thread {

void Post(QObject* receiver, std::function<void()> f) {
  QMetaObject::invokeMethod(receiver, std::move(f), Qt::QueuedConnection);
}

QThread* Start(QObject* receiver, std::function<void()> work, std::function<void()> done) {
  QThread* thread = QThread::create(std::move(work));
  // `finished` comes from the worker thread: both calls are queued to their objects' thread.
  QObject::connect(thread, &QThread::finished, receiver, std::move(done));
  QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
  thread->start();
  return thread;
}

void RunAndWait(std::function<void()> work) {
  QEventLoop loop;
  bool finished = false;
  Start(&loop, std::move(work), [&] {
    finished = true;
    loop.quit();
  });
  if (!finished) loop.exec();
}

}  // namespace off_thread
