#pragma once
// The item pages one build draws where the project held none (items the
// editor never showed). Up to a budget they stay, as a shown item's pages
// do, for the preview to take; past it each goes as soon as its pages are in
// the file, so a build of many items holds one item's pages at a time and
// its memory does not grow with its items. A play or a preview draws an
// item again when it finds no pages.

#include <QtGlobal>

#include "platform/bitmap.h"

namespace compile {

// Drawn item pages a build keeps at most.
inline constexpr qint64 kKeptDrawnPictureBytes = qint64{256} << 20;

class DrawnPictures {
  public:
    explicit DrawnPictures(qint64 keptBytes = kKeptDrawnPictureBytes) : budget_(keptBytes) {}

    // `pages`, drawn by the build where none were, are in the file: kept
    // while the budget allows, else let go.
    void Written(platform::Bitmap& pages);

  private:
    qint64 budget_;
    qint64 kept_ = 0;
};

}  // namespace compile
