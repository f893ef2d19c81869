#include "formats/output_target.h"

#include <ostream>

namespace velmora {

OutputTarget::OutputTarget(const std::string& name, std::ostream& out) : name_(name) {
  if (name == "-") {
    stream_ = &out;
    return;
  }
  if (!file_.Open(name)) throw UnwritableTarget("cannot write " + name + ": " + file_.Error());
}

void OutputTarget::Failed() const {
  if (stream_ != nullptr) throw FileError("cannot write to standard output");
  throw FileError("cannot write " + name_ + ": " + file_.Error());
}

void OutputTarget::Write(std::string_view bytes) {
  if (stream_ != nullptr) {
    stream_->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!*stream_) Failed();
  } else if (!file_.Write(bytes.data(), bytes.size())) {
    Failed();
  }
}

void OutputTarget::Commit() {
  if (stream_ != nullptr) {
    stream_->flush();
    if (!*stream_) Failed();
  } else if (!file_.Commit()) {
    Failed();
  }
}

}  // namespace velmora
