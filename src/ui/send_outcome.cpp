#include "ui/send_outcome.h"

#include <algorithm>

namespace ui {

namespace {

std::string Outcome(const cardlink::TransferResult& result, uint64_t fileSectors) {
    switch (result.end) {
        case cardlink::TransferEnd::Done: {
            if (result.blocks == 0 && result.framesSent > 0)
                return "发送完成：已发送 " + std::to_string(result.framesSent) + " 帧";
            uint64_t sectors = 2 * static_cast<uint64_t>(std::max(result.blocks, 0));
            if (fileSectors > 0) sectors = std::min(sectors, fileSectors);
            return "发送完成：控制卡已收到 " + std::to_string(sectors) + " 个扇区";
        }
        case cardlink::TransferEnd::Failed:
            return result.message.empty() ? "发送失败" : "发送失败：" + result.message;
        case cardlink::TransferEnd::Stopped:
            return "发送已停止";
        case cardlink::TransferEnd::Running:
            break;
    }
    return {};
}

}  // namespace

std::string SendOutcomeText(const cardlink::TransferResult& result, uint64_t fileSectors) {
    std::string text = Outcome(result, fileSectors);
    // Their late replies may still come: the next 发送 to the card waits for
    // them first, so the user learns why.
    if (!text.empty() && result.unanswered > 0)
        text += "（" + std::to_string(result.unanswered) + " 次发送未获控制卡应答）";
    return text;
}

}  // namespace ui
