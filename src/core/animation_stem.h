#pragma once
// The stem of an animation item's frame files: the time the item was added as
// two-digit year, month, day, hour, minute and second, then the file's
// position in the open dialog's selection (from 0), all joined by "-", e.g.
// "12-05-17-09-30-05-0". Items added in the same second differ by position.

#include <QDateTime>
#include <string>

namespace core {

std::string AnimationStem(const QDateTime& addedAt, int position);

}  // namespace core
