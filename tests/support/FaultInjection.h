// SPDX-License-Identifier: MIT
#pragma once
// Runs a piece of work in a forked child under a file-size limit, so that every write past
// the limit fails with EFBIG as on a full disk. The tests run as root, which ignores
// permissions; a size limit binds root too. The child reports how the work ended.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>
#include <functional>
#include <initializer_list>
#include <string>

#include "core/text/Errors.h"

struct ChildOutcome {
  enum Kind { Returned, ThrewAppError, ThrewOther, Crashed } kind = Crashed;
  std::string message;  // the exception's text, or the signal's number for a crash
  int exitCode = -1;
};

// A resource limit for the child: RLIMIT_FSIZE, RLIMIT_AS, ...
struct ChildLimit {
  int resource;
  rlim_t value;
};

// With killAtLimit, a write past RLIMIT_FSIZE kills the child (SIGXFSZ) at that very write,
// as kill -9 would in the middle of a run; otherwise the write fails with EFBIG.
inline ChildOutcome RunWithLimits(std::initializer_list<ChildLimit> limits, const std::function<void()>& work,
                                  bool killAtLimit = false) {
  int fds[2];
  if (::pipe(fds) != 0) return {ChildOutcome::Crashed, "pipe failed"};
  pid_t pid = ::fork();
  if (pid < 0) return {ChildOutcome::Crashed, "fork failed"};
  if (pid == 0) {
    ::close(fds[0]);
    ::signal(SIGXFSZ, killAtLimit ? SIG_DFL : SIG_IGN);
    for (const ChildLimit& l : limits) {
      rlimit lim{l.value, l.value};
      ::setrlimit(l.resource, &lim);
    }
    auto report = [&](int code, const std::string& text) {
      size_t done = 0;
      while (done < text.size()) {
        ssize_t w = ::write(fds[1], text.data() + done, text.size() - done);
        if (w <= 0) break;
        done += static_cast<size_t>(w);
      }
      ::_exit(code);
    };
    try {
      work();
    } catch (const AppError& e) {
      report(1, e.what());
    } catch (const std::exception& e) {
      report(2, e.what());
    } catch (...) {
      report(2, "unknown exception");
    }
    report(0, "");
  }
  ::close(fds[1]);
  std::string text;
  char buf[4096];
  for (;;) {
    ssize_t r = ::read(fds[0], buf, sizeof buf);
    if (r <= 0) break;
    text.append(buf, static_cast<size_t>(r));
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ChildOutcome out;
  out.message = text;
  if (WIFSIGNALED(status)) {
    out.kind = ChildOutcome::Crashed;
    out.message = "signal " + std::to_string(WTERMSIG(status));
  } else {
    out.exitCode = WEXITSTATUS(status);
    out.kind = out.exitCode == 0   ? ChildOutcome::Returned
               : out.exitCode == 1 ? ChildOutcome::ThrewAppError
                                   : ChildOutcome::ThrewOther;
    if (out.exitCode > 2) out.kind = ChildOutcome::Crashed;  // e.g. a sanitizer's report
  }
  return out;
}

inline ChildOutcome RunWithFileSizeLimit(rlim_t maxFileBytes, const std::function<void()>& work) {
  return RunWithLimits({{RLIMIT_FSIZE, maxFileBytes}}, work);
}

// The sanitizers reserve far more address space than any limit a test could set.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

inline std::string Describe(const ChildOutcome& o) {
  static const char* names[] = {"returned", "threw AppError", "threw another exception", "crashed"};
  return std::string(names[o.kind]) + ": " + o.message;
}
