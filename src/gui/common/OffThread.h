// SPDX-License-Identifier: MIT
#pragma once
// Work off the window's thread, one way for every page: the work runs on a thread of its own,
// what it reports and its end reach the window's thread as queued calls, and nothing on the
// window's side is touched from the worker.

#include <functional>

class QObject;
class QThread;

namespace off_thread {

// From any thread: runs `f` on `receiver`'s thread, from its event loop. Dropped when the
// receiver is gone by then.
void Post(QObject* receiver, std::function<void()> f);

// Starts `work` on a thread of its own; once it has returned, `done` runs on `receiver`'s
// thread and the thread is deleted. The thread is returned for a caller that must wait for it.
QThread* Start(QObject* receiver, std::function<void()> work, std::function<void()> done);

// Runs `work` off the window's thread and returns once it has, handling the window's events
// meanwhile: a progress dialog paints and takes its Cancel.
void RunAndWait(std::function<void()> work);

}  // namespace off_thread
