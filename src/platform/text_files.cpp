/*
 * Keeps the folder it is given and touches no file: both opens return false, both reads report the
 * end of the file, writes are dropped, and closeFile returns true.
 */
#include "platform/text_files.h"

// Placeholder: being written.
namespace hoplark {
TextFiles::TextFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}
TextFiles::~TextFiles() = default;
bool TextFiles::openInput(std::string_view) {
  return false;
}
bool TextFiles::openOutput(std::string_view) {
  return false;
}
void TextFiles::writeLine(std::string_view) {}
void TextFiles::writeNumber(float) {}
ReadStatus TextFiles::readItem(std::string&) {
  return ReadStatus::EndOfFile;
}
ReadStatus TextFiles::readItem(float&) {
  return ReadStatus::EndOfFile;
}
bool TextFiles::closeFile() {
  return true;
}
void TextFiles::abandon() {}
}  // namespace hoplark
