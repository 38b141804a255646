/*
 * Advances a 64-bit state and scrambles its previous value into 32 bits for unit().
 */
#include "machine/random.h"

namespace hoplark {

void Random::seed(std::uint64_t value) {
  state_ = 0;
  inc_ = (0xda3e39cb94b95bdbULL << 1u) | 1u;
  next();
  state_ += value;
  next();
}

std::uint32_t Random::next() {
  const std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  // When rot is 0, the mask makes the left shift 0, not an undefined 32.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float Random::unit() {
  // A float holds 24 bits exactly, so rounding never gives 1.
  return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace hoplark
