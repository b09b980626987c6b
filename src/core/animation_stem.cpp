/*
 * Joins the formatted add time and the position with a hyphen.
 */
#include "core/animation_stem.h"

namespace core {

std::string AnimationStem(const QDateTime& addedAt, int position) {
    return addedAt.toString(QStringLiteral("yy-MM-dd-HH-mm-ss")).toStdString() + "-" +
           std::to_string(position);
}

}  // namespace core
