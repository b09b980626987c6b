#include "compile/standard_hooks.h"

namespace compile {

ContentHooks StandardContentHooks(std::function<QDateTime()> /*now*/) {
    return BlankContentHooks();
}

PlayScreenOnce StandardPlayScreenOnce(QDateTime /*start*/) {
    return {};
}

}  // namespace compile
