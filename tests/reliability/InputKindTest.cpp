// SPDX-License-Identifier: MIT
// Only regular files are read: a FIFO would block its reader forever and a device such as
// /dev/zero never ends. A file over the stated bound is refused before a byte of it is read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/dictionary/Dictionary.h"
#include "core/generator/Variants.h"
#include "core/macros/TagStore.h"
#include "core/text/FileIo.h"
#include "support/FaultInjection.h"
#include "support/TempDir.h"

namespace {

// Runs a read in a child that an alarm ends, so a reader that blocks fails the test.
ChildOutcome ReadInChild(const std::function<void()>& read) {
  if (kAddressSanitizer)
    return RunWithLimits({}, [&] {
      ::alarm(20);
      read();
    });
  return RunWithLimits({{RLIMIT_AS, rlim_t(2) << 30}}, [&] {
    ::alarm(20);
    read();
  });
}

void MakeSocket(const fs::path& path) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  ::close(fd);
}

struct Odd {
  const char* what;
  fs::path path;
  const char* kind;  // the word the message uses for it
};

std::vector<Odd> OddFiles(const TempDir& dir) {
  ::mkfifo((dir / "pipe").c_str(), 0600);
  fs::create_symlink(dir / "pipe", dir / "link-to-pipe");
  fs::create_directory(dir / "folder");
  return {{"a FIFO", dir / "pipe", "канал"},
          {"a link to a FIFO", dir / "link-to-pipe", "канал"},
          {"/dev/zero", "/dev/zero", "устройство"},
          {"/dev/null", "/dev/null", "устройство"},
          {"a folder", dir / "folder", "папка"}};
}

TEST(InputKind, TheReaderRefusesWhatIsNoRegularFile) {
  TempDir dir;
  std::vector<Odd> odd = OddFiles(dir);
  // sun_path is short; the socket lives in a folder of its own with a short name.
  TempDir sockets;
  MakeSocket(sockets / "s");
  odd.push_back({"a socket", sockets / "s", "сокет"});
  for (const Odd& o : odd) {
    SCOPED_TRACE(o.what);
    for (bool dictionary : {false, true}) {
      ChildOutcome out = ReadInChild([&] {
        if (dictionary) TudDictionary().LoadFromFile(o.path);
        else ReadFileBytes(o.path);
      });
      ASSERT_EQ(out.kind, ChildOutcome::ThrewAppError) << Describe(out);
      EXPECT_NE(out.message.find(o.path.string()), std::string::npos) << out.message;
      EXPECT_NE(out.message.find(o.kind), std::string::npos) << out.message;
    }
  }
}

// The kernel's files pass for regular ones; /proc/kmsg (for root) then blocks its reader
// until the kernel logs something. A variants file naming one held every run and the count.
TEST(InputKind, KernelFilesThatPassForRegularOnesAreRefused) {
  TempDir program;
  fs::create_symlink("/proc/self/status", program / "status-link.txt");
  std::vector<fs::path> files = {"/proc/self/status", program / "status-link.txt"};
  for (const char* f : {"/proc/kmsg", "/sys/kernel/mm/transparent_hugepage/enabled", "/sys/power/state"})
    if (fs::is_regular_file(f)) files.emplace_back(f);
  for (const fs::path& f : files) {
    SCOPED_TRACE(f);
    for (bool variants : {false, true}) {
      ChildOutcome out = ReadInChild([&] {
        if (!variants) {
          ReadFileBytes(f);
          return;
        }
        TagStore tags;
        tags.AddTag("t", f.string(), 0);
        BuildVariantLists(tags, program.Dir());
      });
      ASSERT_EQ(out.kind, ChildOutcome::ThrewAppError) << Describe(out);
      EXPECT_NE(out.message.find(f.filename().string()), std::string::npos) << out.message;
    }
  }
}

// What is refused is the file itself: an ordinary file reached through /proc/self/fd reads.
TEST(InputKind, AnOrdinaryFileReachedThroughProcReads) {
  TempDir dir;
  const fs::path file = dir.Write("plain.txt", "text\r\n");
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(ReadFileBytes("/proc/self/fd/" + std::to_string(fd)), "text\r\n");
  ::close(fd);
}

TEST(InputKind, AFileOverTheBoundIsRefusedBeforeItIsRead) {
  TempDir dir;
  const fs::path big = dir / "big.txt";
  { std::ofstream(big) << "x"; }
  fs::resize_file(big, kMaxReadBytes + 1);  // sparse: takes no room on the disk
  for (bool dictionary : {false, true}) {
    ChildOutcome out = ReadInChild([&] {
      if (dictionary) TudDictionary().LoadFromFile(big);
      else ReadFileBytes(big);
    });
    ASSERT_EQ(out.kind, ChildOutcome::ThrewAppError) << Describe(out);
    EXPECT_NE(out.message.find("big.txt"), std::string::npos) << out.message;
    EXPECT_NE(out.message.find("1 ГБ"), std::string::npos) << out.message;
  }
}

}  // namespace
