// One JSON document, written as it goes: objects, arrays, strings, whole
// numbers, booleans and null, on one line. The commas are the writer's
// business, not the caller's. Strings are escaped as JSON requires (quote,
// backslash, every control character) and bytes that are not UTF-8 become
// U+FFFD: a file name or a header line read from a file may hold anything,
// and a parser must still read the document. DEL and the C1 controls, which
// JSON would take as they are, are escaped too (\u007F, \u009B): the
// document is printed on terminals, and a parser reads the same characters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// `text` as a JSON string, quotes included.
std::string JsonString(std::string_view text);

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  // The name of the next member of the object being written.
  JsonWriter& Key(std::string_view name);

  JsonWriter& String(std::string_view text);
  JsonWriter& Number(uint64_t n);
  JsonWriter& Real(double x);  // finite; a few significant digits are enough for seconds
  JsonWriter& Bool(bool b);
  JsonWriter& Null();

  // Key and value at once.
  JsonWriter& Field(std::string_view name, std::string_view text) { return Key(name).String(text); }
  JsonWriter& Field(std::string_view name, const char* text) { return Key(name).String(text); }
  JsonWriter& Field(std::string_view name, const std::string& text) { return Key(name).String(text); }
  JsonWriter& Field(std::string_view name, uint64_t n) { return Key(name).Number(n); }
  JsonWriter& Field(std::string_view name, bool b) { return Key(name).Bool(b); }
  JsonWriter& Field(std::string_view name, const std::optional<std::string>& text) {
    Key(name);
    return text ? String(*text) : Null();
  }

  // The document and its line end; every container must be closed.
  std::string Text() const { return text_ + "\n"; }

 private:
  void BeforeValue();
  JsonWriter& Open(char bracket);
  JsonWriter& Close(char bracket);

  std::string text_;
  std::vector<bool> first_;  // per open container: nothing written in it yet
  bool afterKey_ = false;
};

}  // namespace velmora
