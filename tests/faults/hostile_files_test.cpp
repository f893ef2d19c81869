// Files a user can hand the tools by mistake or on purpose: each is refused
// with one line on standard error that names it, and status 2. Before
// these readers were bounded some of them crashed a tool (a report line
// long enough to overflow std::regex's recursion, a folder given to
// narrow), and a FIFO that never ends grew velmora-locate until the kernel
// killed it.
#include <ext/stdio_filebuf.h>
#include <ext/stdio_sync_filebuf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "compare/compare_tool.h"
#include "formats/bounded_read.h"
#include "locate/locate_tool.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The saved output with its line `number` (from 1) replaced.
std::string WithLine(const std::string& text, int number, const std::string& replacement) {
  size_t start = 0;
  for (int i = 1; i < number; ++i) start = text.find('\n', start) + 1;
  return text.substr(0, start) + replacement + text.substr(text.find('\n', start));
}

// Writes to the FIFO until the reader goes away (EPIPE), like a program
// that never stops; after 64 MiB it gives up, so that a reader without a
// bound fails the test on its message instead of hanging it.
class EndlessFifo {
 public:
  explicit EndlessFifo(std::string path) : path_(std::move(path)) {
    fs::remove(path_);
    if (mkfifo(path_.c_str(), 0600) != 0) ADD_FAILURE() << "mkfifo " << path_ << ": " << std::strerror(errno);
    writer_ = std::thread([this] {
      std::FILE* out = std::fopen(path_.c_str(), "wb");
      if (out == nullptr) return;
      const std::string chunk(1 << 16, 'x');
      for (int i = 0; i < 1024; ++i)
        if (std::fwrite(chunk.data(), 1, chunk.size(), out) != chunk.size()) break;
      std::fclose(out);
    });
  }
  ~EndlessFifo() {
    writer_.join();
    fs::remove(path_);
  }

 private:
  std::string path_;
  std::thread writer_;
};

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

ToolRun Compare(const std::vector<std::string>& args, const std::string& reference) {
  std::ostringstream out, err;
  std::istringstream in;
  const int status = velmora::compare::RunCompareTool(args, {out, err, in}, reference);
  return {status, out.str(), err.str()};
}

ToolRun Locate(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  velmora::locate::LocateHost host;
  host.hardwareThreads = 2;
  const int status = velmora::locate::RunLocateTool(args, {out, err}, host);
  return {status, out.str(), err.str()};
}

enum class Tool { kCompare, kCompareReference, kNarrow };

TEST(HostileFiles, AreRefusedWithOneLineAndStatus2) {
  // A writer to a reader that has gone must see EPIPE, not die of SIGPIPE.
  const auto oldSigpipe = signal(SIGPIPE, SIG_IGN);
  const std::string dir = (fs::temp_directory_path() / ("velmora_hostile_" + std::to_string(getpid()))).string();
  fs::create_directories(dir);
  const std::string output = ReadText(VELMORA_COMPARE_FIXTURES "/x64_322.txt");
  const std::string reference = VELMORA_COMPARE_FIXTURES "/reference.tsv";
  const std::string goodOutput = VELMORA_COMPARE_FIXTURES "/x64_322.txt";

  struct Case {
    const char* what;
    Tool tool;
    std::string content;  // the file's bytes, unless `make` makes it
    std::function<void(const std::string&)> make;
    std::string message;  // what follows "TOOL: FILE" in the one line
    bool needsDeniedReads = false;
  };
  const std::string unreadable = "unreadable";
  const Case cases[] = {
      // Saved output (compare): past 32 700 characters the regex of old
      // overflowed the stack of a Release build.
      {"report line of 40 000 characters", Tool::kCompare,
       WithLine(output, 19, "      ..ok, in 3 (pure " + std::string(40000, '1') + ") seconds (1.1 GFLOPS)"), {},
       ":19: a line of 40045 characters, longer than any line of a velmora output (at most 4096)"},
      {"NUL bytes", Tool::kCompare, WithLine(output, 5, std::string("  (4 billion\0", 13)), {},
       ":5: binary data (NUL bytes), not the text of a velmora output"},
      {"larger than the limit", Tool::kCompare, std::string((1 << 20) + 1, '\n'), {},
       ": more than 1 MiB: too large to be a velmora output"},
      {"folder", Tool::kCompare, "", [](const std::string& p) { fs::create_directory(p); },
       ": cannot read: Is a directory"},
      {"unreadable", Tool::kCompare, output, [](const std::string& p) { WriteText(p, "x"); chmod(p.c_str(), 0); },
       ": cannot open: Permission denied", true},
      {"never-ending FIFO", Tool::kCompare, "", [](const std::string&) {},
       ": more than 1 MiB: too large to be a velmora output"},
      {"FIFO without a writer", Tool::kCompare, "", [](const std::string& p) { mkfifo(p.c_str(), 0600); },
       ": cannot read: a FIFO that no program opened for writing in 5 seconds"},
      // Reference file (compare --reference).
      {"reference: very long line", Tool::kCompareReference, "dck_round\tall\t" + std::string(10000, 'A') + "\n", {},
       ":1: a line of 10014 characters, longer than any line of a reference checksums file (at most 4096)"},
      {"reference: empty", Tool::kCompareReference, "", {},
       ": no reference checksum for 3.2.2 x86-64, the profile of " + goodOutput},
      {"reference: comments only", Tool::kCompareReference, "# nothing yet\n\n", {},
       ": no reference checksum for 3.2.2 x86-64, the profile of " + goodOutput},
      {"reference: other profiles only", Tool::kCompareReference,
       "dck_round\t2.6.4\t14F0774C9055ED031BF9FA150E26A4D5\n", {},
       ": no reference checksum for 3.2.2 x86-64, the profile of " + goodOutput},
      {"reference: NUL bytes", Tool::kCompareReference, std::string("dck_round\tall\0\n", 15), {},
       ":1: binary data (NUL bytes), not the text of a reference checksums file"},
      {"reference: folder", Tool::kCompareReference, "", [](const std::string& p) { fs::create_directory(p); },
       ": cannot read: Is a directory"},
      {"reference: never-ending FIFO", Tool::kCompareReference, "", [](const std::string&) {},
       ": more than 1 MiB: too large to be a reference checksums file"},
      // Fingerprint and dump files (narrow; report reads them alike).
      {"narrow: folder", Tool::kNarrow, "", [](const std::string& p) { fs::create_directory(p); },
       ": cannot read: Is a directory"},
      {"narrow: unreadable", Tool::kNarrow, "",
       [](const std::string& p) { WriteText(p, "x"); chmod(p.c_str(), 0); }, ": cannot open: Permission denied", true},
      {"narrow: name too long", Tool::kNarrow, "", {}, ": cannot open: File name too long"},
      {"narrow: never-ending FIFO", Tool::kNarrow, "", [](const std::string&) {},
       ": more than 4 MiB: too large to be a velmora-fingerprint file"},
      {"narrow: 1 GiB of one line (sparse)", Tool::kNarrow, "",
       [](const std::string& p) { WriteText(p, "x"); fs::resize_file(p, 1ull << 30); },
       ": more than 4 MiB: too large to be a velmora-fingerprint file"},
      {"narrow: a line of a megabyte", Tool::kNarrow, std::string(1 << 20, 'v') + "\n", {},
       ":1: not a velmora-fingerprint file: it starts with \"vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv...\""},
      {"narrow: NUL bytes", Tool::kNarrow, std::string("velmora\0fingerprint 1\n", 22), {},
       ":1: not a velmora-fingerprint file: it starts with \"velmora\\x00fingerprint 1\""},
      // CR LF alone is read back (mail and editors make it); a CR that is
      // left after that is a file changed on its way.
      {"narrow: CR CR LF line ends", Tool::kNarrow, "velmora-fingerprint 1\r\r\nbuild: x\r\r\n", {},
       ":1: a CR before the line end: the file was converted on its way; send it unchanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsDeniedReads && geteuid() == 0) continue;  // root reads a file of mode 000
    const bool fifo = std::string(c.what).ends_with("never-ending FIFO");
    std::string path = dir + "/" + std::to_string(&c - cases);
    if (std::string(c.what).ends_with("name too long")) path = dir + "/" + std::string(300, 'n');
    std::unique_ptr<EndlessFifo> writer;
    if (fifo) {
      writer = std::make_unique<EndlessFifo>(path);
    } else if (c.make) {
      c.make(path);
    } else if (!std::string(c.what).ends_with("name too long")) {
      WriteText(path, c.content);
    }

    ToolRun run;
    std::string prefix;
    switch (c.tool) {
      case Tool::kCompare:
        run = Compare({goodOutput, path}, reference);
        prefix = "velmora-compare: " + path;
        break;
      case Tool::kCompareReference:
        run = Compare({"--reference", "--reference-file", path, goodOutput}, reference);
        prefix = "velmora-compare: " + path;
        break;
      case Tool::kNarrow:
        // The hostile file comes first, so its refusal is the one given;
        // the second is any readable file (narrow refuses one file given
        // twice before it reads either).
        run = Locate({"narrow", path, goodOutput});
        prefix = "velmora-locate: " + path;
        break;
    }
    writer.reset();
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, prefix + c.message + "\n");
    EXPECT_EQ(run.out, "");
    std::error_code ignored;
    fs::remove(path, ignored);
  }
  fs::remove_all(dir);
  signal(SIGPIPE, oldSigpipe);
}

// A named FIFO that no program opens for writing would block the open for
// ever; it is waited for a while and refused. A writer that is there (a
// FIFO's, or the pipe of `<(cmd)` as /dev/fd/N) is read however long it
// takes to write, and a pipe whose writer has finished is read to its end.
TEST(HostileFiles, AFifoWithoutAWriterIsGivenUpAndAPipeIsReadHoweverSlow) {
  using namespace std::chrono_literals;
  const std::string fifo = (fs::temp_directory_path() / ("velmora_fifo_" + std::to_string(getpid()))).string();
  constexpr uint32_t kWaitMs = 300;
  const auto later = [](std::chrono::milliseconds pause, int fd, std::string text) {
    return std::thread([=] {
      std::this_thread::sleep_for(pause);
      if (!text.empty() && write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ADD_FAILURE();
      close(fd);
    });
  };
  struct Case {
    const char* what;
    // Makes the source and returns its path and the thread that writes it.
    std::function<std::pair<std::string, std::thread>()> make;
    std::string read;  // what is read, or the refusal
  };
  const Case cases[] = {
      {"FIFO, no writer", [&] { return std::pair{fifo, std::thread()}; },
       "cannot read: a FIFO that no program opened for writing in 300 ms"},
      {"FIFO, a writer that comes within the wait",
       [&] {
         return std::pair{fifo, std::thread([&] {
                            std::this_thread::sleep_for(50ms);
                            WriteText(fifo, "soon");
                          })};
       },
       "soon"},
      {"FIFO, a writer there that writes after the wait",
       [&] {
         // Opened before the read begins: O_RDWR does not wait for a reader.
         const int fd = open(fifo.c_str(), O_RDWR);
         return std::pair{fifo, later(3 * std::chrono::milliseconds(kWaitMs), fd, "late")};
       },
       "late"},
      {"pipe, written and closed before the read",
       [&] {
         int ends[2];
         if (pipe(ends) != 0) ADD_FAILURE();
         if (write(ends[1], "done", 4) != 4) ADD_FAILURE();
         close(ends[1]);
         return std::pair{"/dev/fd/" + std::to_string(ends[0]), std::thread()};
       },
       "done"},
      {"pipe, closed with nothing written",
       [&] {
         int ends[2];
         if (pipe(ends) != 0) ADD_FAILURE();
         close(ends[1]);
         return std::pair{"/dev/fd/" + std::to_string(ends[0]), std::thread()};
       },
       ""},
      {"pipe, a writer that writes after the wait",
       [&] {
         int ends[2];
         if (pipe(ends) != 0) ADD_FAILURE();
         return std::pair{"/dev/fd/" + std::to_string(ends[0]),
                          later(3 * std::chrono::milliseconds(kWaitMs), ends[1], "slow")};
       },
       "slow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    auto [path, writer] = c.make();
    auto reading = std::async(std::launch::async, [path = path] {
      try {
        return velmora::ReadBoundedFile(path, 1u << 20, "a velmora output", kWaitMs);
      } catch (const velmora::UnreadableSource& error) {
        return std::string(error.what());
      }
    });
    if (reading.wait_for(30s) != std::future_status::ready) {
      ADD_FAILURE() << "the read still waits";
      WriteText(fifo, "");  // a writer at last, so that the reader ends
    }
    EXPECT_EQ(reading.get(), c.read);
    if (writer.joinable()) writer.join();
    if (path.starts_with("/dev/fd/")) close(std::stoi(path.substr(8)));
  }
  fs::remove(fifo);
}

// Standard input that cannot be read (a folder given with "< DIR") gets the
// system's reason like a file: through the file buffer std::cin has once
// velmora-compare unties it from stdio, and through stdio itself, where a
// failed read looks like the end of the input.
TEST(HostileFiles, StandardInputThatCannotBeReadGivesTheSystemsReason) {
  const std::string expected = std::string("velmora-compare: (standard input): cannot read: ") + std::strerror(EISDIR) + "\n";
  const std::string dir = fs::temp_directory_path().string();
  {
    const int fd = open(dir.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    __gnu_cxx::stdio_filebuf<char> buffer(fd, std::ios::in);
    std::istream in(&buffer);
    std::ostringstream out, err;
    EXPECT_EQ(velmora::compare::RunCompareTool({"--reference", "-"}, {out, err, in}, VELMORA_COMPARE_FIXTURES "/reference.tsv"), 2);
    EXPECT_EQ(err.str(), expected);
  }
  {
    std::FILE* file = std::fopen(dir.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    __gnu_cxx::stdio_sync_filebuf<char> buffer(file);
    std::istream in(&buffer);
    std::ostringstream out, err;
    EXPECT_EQ(velmora::compare::RunCompareTool({"--reference", "-"}, {out, err, in}, VELMORA_COMPARE_FIXTURES "/reference.tsv"), 2);
    EXPECT_EQ(err.str(), expected);
    std::fclose(file);
  }
}

}  // namespace
