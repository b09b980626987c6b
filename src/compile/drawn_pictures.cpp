/*
 * Counts the bytes of kept drawn pages against the budget, and empties any Bitmap that would
 * exceed it.
 */
#include "compile/drawn_pictures.h"

namespace compile {

void DrawnPictures::Written(platform::Bitmap& pages) {
    const qint64 bytes = pages.Image().sizeInBytes();
    if (kept_ + bytes <= budget_) {
        kept_ += bytes;
        return;
    }
    pages = platform::Bitmap();
}

}  // namespace compile
