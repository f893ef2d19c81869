// The one writer of a file the user names, on each system's own calls (the
// Windows trees run it under Wine): the old file stands until the new one
// is whole, a dropped write leaves nothing, a planted temporary name is
// never opened; and the scratch files of diff's parts live in the temporary
// folder the environment names. Devices, FIFOs, symlinks, a full disk and
// permissions are Linux's: tests/faults/writer_targets.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "formats/output_target.h"
#include "platform/platform.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class Writer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("velmora-writer-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

TEST_F(Writer, TheOldFileStandsUntilTheNewOneIsWholeAndADroppedWriteLeavesNothing) {
  const fs::path path = dir_ / "out.txt";
  // Names a writer of a fixed temporary name would have opened.
  Put(dir_ / "out.txt.incomplete", "planted\n");
  for (const bool commit : {false, true}) {
    SCOPED_TRACE(commit ? "committed" : "dropped");
    Put(path, "old\n");
    std::ostringstream unused;
    {
      OutputTarget target(path.string(), unused);
      target.Write("new, ");
      target.Write("whole\n");
      EXPECT_EQ(Contents(path), "old\n");
      if (commit) target.Commit();
    }
    EXPECT_EQ(Contents(path), commit ? "new, whole\n" : "old\n");
    EXPECT_EQ(Names(), (std::vector<std::string>{"out.txt", "out.txt.incomplete"}));
    EXPECT_EQ(Contents(dir_ / "out.txt.incomplete"), "planted\n");
    EXPECT_EQ(unused.str(), "");
  }
}

TEST_F(Writer, DashIsTheStreamAndATargetThatCannotBeWrittenIsRefusedInTheGivenName) {
  std::ostringstream out;
  {
    OutputTarget target("-", out);
    target.Write("to the stream\n");
    target.Commit();
  }
  EXPECT_EQ(out.str(), "to the stream\n");

  const std::string folder = dir_.string();
  const std::string missing = (dir_ / "no such folder" / "out.txt").string();
  for (const std::string& name : {folder, missing}) {
    SCOPED_TRACE(name);
    try {
      OutputTarget target(name, out);
      ADD_FAILURE() << "opened";
    } catch (const UnwritableTarget& refused) {
      // The system's reason follows; the words differ between the systems.
      EXPECT_TRUE(std::string(refused.what()).starts_with("cannot write " + name + ": ")) << refused.what();
      EXPECT_GT(std::string(refused.what()).size(), ("cannot write " + name + ": ").size());
    }
  }
  EXPECT_EQ(Names(), std::vector<std::string>{});
}

// Sets the variable the system takes its temporary folder from for the
// life of the object.
class TemporaryFolder {
 public:
#if defined(_WIN32)
  static constexpr const char* kVariable = "TMP";
#else
  static constexpr const char* kVariable = "TMPDIR";
#endif
  explicit TemporaryFolder(const std::string& folder) {
    if (const char* old = std::getenv(kVariable)) old_ = old;
    Set(folder);
  }
  ~TemporaryFolder() { Set(old_ ? *old_ : std::string()); }

 private:
  static void Set(const std::string& value) {
#if defined(_WIN32)
    _putenv_s(kVariable, value.c_str());
#else
    if (value.empty())
      unsetenv(kVariable);
    else
      setenv(kVariable, value.c_str(), 1);
#endif
  }
  std::optional<std::string> old_;
};

TEST_F(Writer, AScratchFileLivesInTheNamedTemporaryFolderUntilDropped) {
  const TemporaryFolder scratch(dir_.string());
  {
    platform::ScratchFile part;
    ASSERT_TRUE(part.Create()) << part.Error();
    ASSERT_TRUE(part.Write("a part\n", 7));
    ASSERT_TRUE(part.Close());
    EXPECT_EQ(Names().size(), 1u);
    ASSERT_TRUE(part.OpenToRead()) << part.Error();
    char text[16] = {};
    EXPECT_EQ(part.Read(text, sizeof text), 7);
    EXPECT_EQ(std::string(text), "a part\n");
    EXPECT_EQ(part.Read(text, sizeof text), 0);
  }
  EXPECT_EQ(Names(), std::vector<std::string>{});

  const TemporaryFolder gone((dir_ / "no such folder").string());
  platform::ScratchFile part;
  EXPECT_FALSE(part.Create());
  EXPECT_FALSE(part.Error().empty());
}

}  // namespace
}  // namespace velmora
