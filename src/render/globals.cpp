#include "render/globals.h"

namespace render {

std::unique_ptr<QThread> PaceThread;

}  // namespace render
