#include "machine/text_files.h"

#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>

#include "machine/input_items.h"
#include "machine/number_text.h"

namespace hoplark {

namespace {

constexpr int kEnd = EOF;

bool isBlank(int c) {
  return c == ' ' || c == '\t';
}

bool isLineEnd(int c) {
  return c == '\r' || c == '\n';
}

std::string reason(int error) {
  return std::generic_category().message(error);
}

// Reading works a character at a time with one character of look-ahead (ungetc). The files are
// read by one thread only, so without the stream's lock: an over-long line read past stays quick.
int nextChar(std::FILE* file) {
#ifdef _WIN32
  return _getc_nolock(file);  // the Windows C library's name for it
#else
  return getc_unlocked(file);
#endif
}

int skipBlanks(std::FILE* file) {
  int c = nextChar(file);
  while (isBlank(c)) c = nextChar(file);
  if (c != kEnd) std::ungetc(c, file);
  return c;
}

// Consumes one line end if one is next: CR LF, a lone CR or a lone LF.
void consumeLineEnd(std::FILE* file) {
  const int c = nextChar(file);
  if (c == '\r') {
    const int next = nextChar(file);
    if (next != '\n' && next != kEnd) std::ungetc(next, file);
  } else if (c != '\n' && c != kEnd) {
    std::ungetc(c, file);
  }
}

// Discards everything up to and including the next comma or line end.
void skipPastSeparator(std::FILE* file) {
  for (int c = nextChar(file); c != kEnd; c = nextChar(file)) {
    if (c == ',') return;
    if (isLineEnd(c)) {
      std::ungetc(c, file);
      consumeLineEnd(file);
      return;
    }
  }
}

// The files of a Machine the program gave none: nothing stands there and nothing can be made,
// and each attempt says why rather than keeping a file that would be lost.
class NoFiles final : public FileSystem {
 public:
  static constexpr const char* kWhy = "the program gave this machine no files";

  bool exists(const std::filesystem::path&) const override { return false; }
  std::FILE* openInput(const std::filesystem::path&, std::string& failure) const override {
    failure = kWhy;
    return nullptr;
  }
  std::unique_ptr<PendingFile> openOutput(const std::filesystem::path&,
                                          std::string& failure) const override {
    failure = kWhy;
    return nullptr;
  }
  LockAttempt lockFolder(const std::filesystem::path&, std::chrono::milliseconds) const override {
    return {nullptr, false, kWhy};
  }
};

const FileSystem& noFiles() {
  static const NoFiles none;
  return none;
}

}  // namespace

TextFiles::TextFiles(std::filesystem::path folder, const FileSystem* files)
    : folder_(std::move(folder)), files_(files ? *files : noFiles()) {}

bool TextFiles::exists(std::string_view name) const {
  return files_.exists(folder_ / name);
}

TextFiles::~TextFiles() {
  abandon();
}

LockAttempt TextFiles::lockFolder(std::chrono::milliseconds patience) const {
  return files_.lockFolder(folder_, patience);
}

bool TextFiles::openInput(std::string_view name) {
  closeFile();
  error_.clear();
  std::string failure;
  std::FILE* file = files_.openInput(folder_ / name, failure);
  if (!file) {
    error_ = std::string(name) + ": " + failure;
    return false;
  }
  file_ = file;
  writing_ = false;
  return true;
}

bool TextFiles::openOutput(std::string_view name, Durability durability) {
  closeFile();
  error_.clear();
  target_ = folder_ / name;
  std::string failure;
  output_ = files_.openOutput(target_, failure);
  if (!output_) {
    error_ = std::string(name) + ": " + failure;
    return false;
  }
  file_ = output_->file();
  writing_ = true;
  writeFailed_ = false;
  durability_ = durability;
  return true;
}

void TextFiles::writeLine(std::string_view text) {
  if (!file_ || !writing_) {
    error_ = "no file is open for writing";
    return;
  }
  if (writeFailed_) return;
  const bool ok = std::fwrite(text.data(), 1, text.size(), file_) == text.size() &&
                  std::fwrite("\r\n", 1, 2, file_) == 2;
  if (!ok) {
    writeFailed_ = true;
    error_ = target_.filename().string() + ": " + reason(errno);
  }
}

void TextFiles::writeNumber(float value) {
  writeLine(numberText(value) + " ");
}

ReadStatus TextFiles::readItem(std::string& text) {
  text.clear();
  if (!file_ || writing_) {
    error_ = "no file is open for reading";
    return ReadStatus::EndOfFile;
  }
  int c = skipBlanks(file_);
  if (c == kEnd) return ReadStatus::EndOfFile;
  bool tooLong = false;
  const auto keep = [&](int ch) {
    if (text.size() < kLongestLine) {
      text += static_cast<char>(ch);
    } else {
      tooLong = true;
    }
  };
  if (c == '"') {
    nextChar(file_);
    for (c = nextChar(file_); c != kEnd && c != '"' && !isLineEnd(c); c = nextChar(file_)) {
      keep(c);
    }
    // An unclosed quote ends at the line end; anything after the closing quote is dropped.
    if (isLineEnd(c)) std::ungetc(c, file_);
    skipPastSeparator(file_);
  } else {
    for (c = nextChar(file_); c != kEnd && c != ',' && !isLineEnd(c); c = nextChar(file_)) {
      keep(c);
    }
    if (isLineEnd(c)) {
      std::ungetc(c, file_);
      consumeLineEnd(file_);
    }
    while (!text.empty() && isBlank(text.back())) text.pop_back();
  }
  if (!tooLong) return ReadStatus::Ok;
  text.clear();
  return ReadStatus::TooLong;
}

ReadStatus TextFiles::readItem(float& number) {
  number = 0;
  if (!file_ || writing_) {
    error_ = "no file is open for reading";
    return ReadStatus::EndOfFile;
  }
  int c = skipBlanks(file_);
  if (c == kEnd) return ReadStatus::EndOfFile;
  std::string field;
  for (c = nextChar(file_); c != kEnd && c != ',' && !isBlank(c) && !isLineEnd(c);
       c = nextChar(file_)) {
    if (field.size() <= kLongestLine) field += static_cast<char>(c);
  }
  if (c != kEnd) std::ungetc(c, file_);
  const std::optional<float> value =
      field.size() > kLongestLine ? std::nullopt : parseNumberItem(field);
  if (!value) {
    // The rest of a bad item goes with it, so the next item starts where it should.
    skipPastSeparator(file_);
    return ReadStatus::NotANumber;
  }
  number = *value;
  // Blanks after a number may lead to the separator or to the next item on the same line.
  c = skipBlanks(file_);
  if (c == ',') {
    nextChar(file_);
  } else if (isLineEnd(c)) {
    consumeLineEnd(file_);
  }
  return ReadStatus::Ok;
}

bool TextFiles::closeFile() {
  if (!file_) return true;
  std::FILE* file = file_;
  file_ = nullptr;
  if (!writing_) {
    std::fclose(file);
    return true;
  }
  writing_ = false;
  const std::unique_ptr<PendingFile> output = std::move(output_);
  if (writeFailed_) {
    output->abandon();
    return false;
  }
  if (!output->commit(durability_)) {
    error_ = target_.filename().string() + ": " + output->failure();
    return false;
  }
  return true;
}

void TextFiles::abandon() {
  if (!file_) return;
  if (writing_) {
    output_->abandon();
    output_.reset();
  } else {
    std::fclose(file_);
  }
  file_ = nullptr;
  writing_ = false;
}

}  // namespace hoplark
