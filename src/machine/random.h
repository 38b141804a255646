#pragma once

#include <cstdint>

namespace hoplark {

// The game's one source of chance: PCG32 (O'Neill's permuted congruential generator), the same
// sequence for the same seed on every machine.
class Random {
 public:
  void seed(std::uint64_t value);
  // Uniform in [0, 1), 24 random bits.
  float unit();

 private:
  std::uint32_t next();
  std::uint64_t state_ = 0x853c49e6748fea9bULL;
  std::uint64_t inc_ = 0xda3e39cb94b95bdbULL;
};

}  // namespace hoplark
