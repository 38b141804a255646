/*
 * Swaps the buffer behind std::cerr for its own.
 */
#pragma once
// Catches what is written to std::cerr while it lives.

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace hoplark::testing {

class StderrCapture {
 public:
  // text_ is declared before old_, so its buffer exists when old_ is initialised.
  StderrCapture() : old_(std::cerr.rdbuf(text_.rdbuf())) {}
  // Restored before text_ dies; nested captures must end in reverse order.
  ~StderrCapture() { std::cerr.rdbuf(old_); }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    std::istringstream in(text_.str());
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

 private:
  std::ostringstream text_;
  std::streambuf* old_;
};

}  // namespace hoplark::testing
