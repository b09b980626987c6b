#pragma once
// Sizes a project file may give. Every screen gets a frame and every window a
// preview picture of its size as soon as a project is read, so a size taken
// from a file is checked here before anything of that size is allocated:
// a crafted file must not make a small project take gigabytes.

#include <cstdint>

namespace core {

// The largest screen the screen panel makes; windows lie within a screen.
inline constexpr int32_t kMaxPictureWidth = 1800;
inline constexpr int32_t kMaxPictureHeight = 512;

// All screens and windows of one project together. A real project stays far
// below this many pixels; many full-size windows of a crafted file do not.
inline constexpr int64_t kProjectPixelBudget = int64_t{1} << 27;

// Counts the pixels of the pictures one project read allocates.
class PictureBudget {
  public:
    // Whether one picture of w x h is within the panel's limits.
    static bool Fits(int32_t w, int32_t h) {
        return w <= kMaxPictureWidth && h <= kMaxPictureHeight;
    }

    // Whether a picture of w x h fits the panel's limits and the budget
    // left; takes its pixels from the budget. A width or height of zero or
    // less makes no picture and costs nothing.
    bool Take(int32_t w, int32_t h) {
        if (!Fits(w, h)) return false;
        if (w > 0 && h > 0) pixels_ += int64_t{w} * h;
        return pixels_ <= kProjectPixelBudget;
    }

  private:
    int64_t pixels_ = 0;
};

}  // namespace core
