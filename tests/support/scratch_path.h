// A place in the temporary folder that no other test program uses at the
// same time. ctest starts each profile's copy of a test program at once,
// and a fixed name (a folder one copy removes while the other writes into
// it) makes both flaky in a way no single run shows.
#pragma once

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace testing_support {

// This program's own folder, made on first use and removed at exit.
class ScratchFolder {
 public:
  ScratchFolder() {
    const auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    path_ = std::filesystem::temp_directory_path() / ("velmora_tests_" + std::to_string(now ^ std::random_device{}()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// `name` in this program's scratch folder (not made: a test may want it
// missing, a file or a folder).
inline std::filesystem::path ScratchPath(std::string_view name) {
  static const ScratchFolder folder;
  return folder.path() / std::string(name);
}

}  // namespace testing_support
