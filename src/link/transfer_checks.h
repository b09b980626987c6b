#pragma once
// What a transfer refuses before it connects, checked before any sector of
// its data is built: a send refused here costs no build.

#include <string>

#include "link/transfer_plan.h"

namespace cardlink {

// Why the plan's transfer would end before it connects, in the words the
// transfer ends with: a serial-only screen outside a group send
// ("建立连接失败"), no card named that the link can reach
// ("显示屏没有绑定控制卡,请先绑定!"), a card of a refused maker ("控制卡故障!"),
// and, with `matchAdapter`, no adapter whose MAC is the bound local MAC over
// raw Ethernet ("没有找到匹配的网络适配器"). Empty when it would go on.
std::string TransferRefusal(const TransferPlan& plan, bool matchAdapter);

}  // namespace cardlink
