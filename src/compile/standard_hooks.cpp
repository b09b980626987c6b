#include "compile/standard_hooks.h"

#include "compile/play_once.h"

namespace compile {

ContentHooks StandardContentHooks(std::function<QDateTime()> /*now*/) {
    return BlankContentHooks();
}

PlayScreenOnce StandardPlayScreenOnce(QDateTime start) {
    return SimulatedPlayScreenOnce(std::move(start), {});
}

}  // namespace compile
