// A fuzz target as an ordinary program: every file named on the command
// line, and every regular file under every folder named, is handed to
// LLVMFuzzerTestOneInput once, in the order of the sorted path names, so a
// tree without libFuzzer (GCC's sanitizer tree) replays the corpora and the
// crashes. A sanitizer report, an uncaught exception or a crash of the
// target ends the process as it would under libFuzzer; anything that cannot
// be read is a failure too, so a misspelt folder never passes as an empty one.
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Weak: a target that has no initialiser leaves it null.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

namespace fs = std::filesystem;

// Larger than any input the targets' -max_len lets libFuzzer make. A larger
// file is refused, not cut: a shortened input is not the one that failed.
constexpr size_t kMaxInput = size_t{1} << 20;

struct Input {
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
};

// Reads the whole file into a buffer of exactly its size: with spare room
// after the end (a vector's capacity, a read-ahead buffer) a reader that
// reads one byte too far would go unseen by AddressSanitizer.
bool ReadInput(const std::string& path, Input& input) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    std::fprintf(stderr, "replay: cannot open %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  std::vector<uint8_t> read(kMaxInput + 1);
  const size_t got = std::fread(read.data(), 1, read.size(), file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
    return false;
  }
  if (got > kMaxInput) {
    std::fprintf(stderr, "replay: %s is larger than %zu bytes\n", path.c_str(), kMaxInput);
    return false;
  }
  // new[] of zero elements still gives a pointer of its own, as libFuzzer
  // hands the empty input.
  input.bytes.reset(new uint8_t[got]);
  std::copy(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(got), input.bytes.get());
  input.size = got;
  return true;
}

// The files a command-line argument names: itself, or every regular file
// under it. False when the argument names nothing readable.
bool CollectFiles(const char* argument, std::vector<std::string>& files) {
  const fs::path path(argument);
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error) {
    std::fprintf(stderr, "replay: cannot read %s: %s\n", argument, error.message().c_str());
    return false;
  }
  if (fs::is_regular_file(status)) {
    files.push_back(path.string());
    return true;
  }
  if (!fs::is_directory(status)) {
    std::fprintf(stderr, "replay: %s is neither a file nor a folder\n", argument);
    return false;
  }
  std::vector<std::string> found;
  fs::recursive_directory_iterator it(path, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::error_code type_error;
    if (it->is_regular_file(type_error)) found.push_back(it->path().string());
  }
  if (error) {
    std::fprintf(stderr, "replay: cannot list %s: %s\n", argument, error.message().c_str());
    return false;
  }
  // The listing's order is the file system's: sorted, a replay is the same
  // on every machine and a failure names the same file each time.
  std::sort(found.begin(), found.end());
  files.insert(files.end(), found.begin(), found.end());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE_OR_FOLDER...\n", argv[0]);
    return 2;
  }
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    if (!CollectFiles(argv[i], files)) return 1;
  }
  for (const std::string& file : files) {
    Input input;
    if (!ReadInput(file, input)) return 1;
    // Named before the call: a crash's report follows its file's name.
    std::fprintf(stderr, "replay: %s (%zu bytes)\n", file.c_str(), input.size);
    std::fflush(stderr);
    const int result = LLVMFuzzerTestOneInput(input.bytes.get(), input.size);
    // libFuzzer gives meaning to 0 and to -1 (keep out of the corpus) alone.
    if (result != 0 && result != -1) {
      std::fprintf(stderr, "replay: the target returned %d for %s\n", result, file.c_str());
      return 1;
    }
  }
  std::printf("replay: every input passed (%zu)\n", files.size());
  return 0;
}
