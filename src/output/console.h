// The console writer: every line of the program goes through it.
//
// A statement is a few pieces written one after the other and then handed to
// the system at once, so a progress dot shows immediately on a terminal, in a
// file and in a pipe. Line ends are CR LF on every platform; the bytes are
// never translated by a C library on the way out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

namespace velmora {

// Where the bytes of a statement go. Returns false when they could not be
// written; `ErrorText` then says why.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual bool WriteBytes(const char* data, size_t n) = 0;
  virtual std::string ErrorText() const = 0;
};

// Standard output of the process.
class StdoutSink final : public OutputSink {
 public:
  bool WriteBytes(const char* data, size_t n) override;
  std::string ErrorText() const override;
};

// One piece of a statement: a literal or run-time text, a single character,
// a UTF-16 text (the check descriptions) or a signed 64-bit integer.
class Piece {
 public:
  Piece(const char* text) : text_(text) {}
  Piece(std::string_view text) : text_(text) {}
  Piece(const std::string& text) : text_(text) {}
  Piece(char c) : length_(1) { digits_[0] = c; }
  Piece(std::u16string_view text) : wide_(text), isWide_(true) {}
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, char> && !std::is_same_v<I, bool>)
  Piece(I value) {
    FormatInteger(static_cast<int64_t>(value));
  }

  // Appends the piece's bytes to `out` through `append(const char*, size_t)`.
  template <class Append>
  void AppendTo(Append&& append) const;

 private:
  void FormatInteger(int64_t value);

  std::string_view text_;
  std::u16string_view wide_;
  char digits_[24] = {};
  uint8_t length_ = 0;
  bool isWide_ = false;
};

class Console {
 public:
  explicit Console(OutputSink& sink) : sink_(sink) {}

  // Write statement: the pieces, then a flush; the line stays open.
  void Write(std::initializer_list<Piece> pieces);
  // Write-line statement: the pieces, CR LF, then a flush.
  void WriteLine(std::initializer_list<Piece> pieces = {});

 private:
  // A statement's pieces are gathered in a 256-byte buffer that is handed on
  // when it fills and at the end of the statement.
  static constexpr size_t kBufferSize = 256;

  void Put(const char* data, size_t n);
  void Flush();

  OutputSink& sink_;
  char buffer_[kBufferSize];
  size_t used_ = 0;
};

template <class Append>
void Piece::AppendTo(Append&& append) const {
  if (isWide_) {
    // Descriptions are plain ASCII: each UTF-16 unit is the byte of the same
    // character. Anything else would be a fault in the catalogue; show '?'.
    for (char16_t unit : wide_) {
      const char byte = unit < 0x80 ? static_cast<char>(unit) : '?';
      append(&byte, 1);
    }
  } else if (length_ != 0) {
    append(digits_, length_);
  } else {
    append(text_.data(), text_.size());
  }
}

// The process's console over standard output.
Console& ProcessConsole();

}  // namespace velmora
