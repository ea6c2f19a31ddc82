// Only regular files are read: a FIFO would block its reader forever and a device such as
// /dev/zero never ends. A file over the stated bound is refused before a byte of it is read.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/dictionary/Dictionary.h"
#include "core/text/FileIo.h"
#include "support/CliRunner.h"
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
        if (dictionary)
          TudDictionary().LoadFromFile(o.path);
        else
          ReadFileBytes(o.path);
      });
      ASSERT_EQ(out.kind, ChildOutcome::ThrewAppError) << Describe(out);
      EXPECT_NE(out.message.find(o.path.string()), std::string::npos) << out.message;
      EXPECT_NE(out.message.find(o.kind), std::string::npos) << out.message;
    }
  }
}

TEST(InputKind, AFileOverTheBoundIsRefusedBeforeItIsRead) {
  TempDir dir;
  const fs::path big = dir / "big.txt";
  { std::ofstream(big) << "x"; }
  fs::resize_file(big, kMaxReadBytes + 1);  // sparse: takes no room on the disk
  for (bool dictionary : {false, true}) {
    ChildOutcome out = ReadInChild([&] {
      if (dictionary)
        TudDictionary().LoadFromFile(big);
      else
        ReadFileBytes(big);
    });
    ASSERT_EQ(out.kind, ChildOutcome::ThrewAppError) << Describe(out);
    EXPECT_NE(out.message.find("big.txt"), std::string::npos) << out.message;
    EXPECT_NE(out.message.find("1 ГБ"), std::string::npos) << out.message;
  }
}

TEST(InputKindCli, EveryCommandRefusesAFifoAndGoesOn) {
  TempDir dir;
  ::mkfifo((dir / "pipe").c_str(), 0600);
  const std::string pipe = (dir / "pipe").string();
  const std::string text = dir.Write("t.txt", "<p>$a words</p>\r\n").string();
  const std::string tags = dir.Write("t.tag", "a|||0|||x&y\r\n").string();
  const std::string dic = (dir / "base.dic").string();
  const std::vector<std::vector<std::string>> rows = {
      {"compare", pipe, text},
      {"compare", text, pipe},
      {"multiply", "--template", pipe, "--tags", tags, "--out", (dir / "out").string()},
      {"multiply", "--template", text, "--tags", pipe, "--out", (dir / "out").string()},
      {"collect", pipe},
      {"collect", text, "--tags", pipe},
      {"synonyms", pipe, "--dict", dic},
      {"synonyms", text, "--dict", pipe},
      {"synonyms", text, "--dict", dic, "--tags", pipe},
      {"dict", "import", pipe, "--dict", dic},
      {"dict", "list", "--dict", pipe},
  };
  for (const auto& args : rows) {
    CliOutcome out = RunCli(args);
    EXPECT_EQ(out.exitCode, 2) << args[0] << " " << args[1] << ": " << out.output;
    EXPECT_NE(out.output.find(pipe), std::string::npos) << out.output;
  }
  EXPECT_EQ(fs::status(dir / "pipe").type(), fs::file_type::fifo) << "nothing replaced the FIFO";
}

TEST(InputKindCli, StandardInputIsReadWhenAskedForByName) {
  TempDir dir;
  const std::string a = dir.Write("a.txt", "one two three four five six seven eight nine ten eleven twelve\r\n").string();
  const std::string b = dir.Write("b.txt", "one two three four five six seven eight nine ten eleven zwölf\r\n").string();
  const std::string tags = dir.Write("t.tag", "a|||0|||x&y\r\n").string();
  const std::string templ = dir.Write("t.txt", "<p>$a</p>\r\n").string();

  CliOutcome files = RunCli({"compare", a, b});
  CliOutcome piped = RunCli({"compare", "-", b}, a);
  ASSERT_EQ(files.exitCode, 0) << files.output;
  EXPECT_EQ(piped.exitCode, 0) << piped.output;
  EXPECT_EQ(piped.output, files.output);

  CliOutcome run = RunCli({"multiply", "--template", "-", "--tags", tags, "--out", (dir / "out").string(),
                           "--no-unique"},
                          templ);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_EQ(ReadAll(dir / "out/1.txt"), "<p>y</p>\r\n\r\n");

  CliOutcome twice = RunCli({"compare", "-", "-"}, a);
  EXPECT_EQ(twice.exitCode, 2) << twice.output;
  EXPECT_NE(twice.output.find("once"), std::string::npos) << twice.output;
}

}  // namespace
