#pragma once
// A small pseudo-random generator of 15-bit values (0..32767), a linear
// congruential generator with a fixed start, so that what it shuffles at
// start-up comes out the same at every start.

#include <cstdint>

namespace platform {

class Random15 {
  public:
    static constexpr int kMax = 32767;

    explicit Random15(uint32_t seed = 1) : state_(seed) {}

    int Next() {
        state_ = state_ * 22695477u + 1u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

  private:
    uint32_t state_;
};

}  // namespace platform
