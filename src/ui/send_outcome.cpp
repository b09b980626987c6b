#include "ui/send_outcome.h"

#include <algorithm>

namespace ui {

namespace {

// The sectors of the blocks the transfer counts, at most the file's.
uint64_t SectorsOf(const cardlink::TransferResult& result, uint64_t fileSectors) {
    uint64_t sectors = 2 * static_cast<uint64_t>(std::max(result.blocks, 0));
    if (fileSectors > 0) sectors = std::min(sectors, fileSectors);
    return sectors;
}

std::string Outcome(const cardlink::TransferResult& result, uint64_t fileSectors) {
    switch (result.end) {
        case cardlink::TransferEnd::Done: {
            if (result.blocks == 0 && result.framesSent > 0)
                return "发送完成：已发送 " + std::to_string(result.framesSent) + " 帧";
            return "发送完成：控制卡已收到 " + std::to_string(SectorsOf(result, fileSectors)) +
                   " 个扇区";
        }
        case cardlink::TransferEnd::Failed:
            return result.message.empty() ? "发送失败" : "发送失败：" + result.message;
        case cardlink::TransferEnd::Stopped:
            return "发送已停止";
        case cardlink::TransferEnd::Unconfirmed:
            // What went out, and that no card's answer says it arrived.
            return result.message + "：向所有控制卡发出 " +
                   std::to_string(SectorsOf(result, fileSectors)) + " 个扇区，没有读取应答";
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
