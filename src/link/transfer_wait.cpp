/*
 * Turns a transfer's current wait into the progress window's text, and shares that wait between
 * threads. The transfer publishes each change into one mutex-guarded slot, and readers take a copy
 * under the same lock, so a poll never sees a half-written wait.
 */
#include "link/transfer_wait.h"

#include <mutex>

namespace cardlink {

namespace {

struct PublishedWait {
    std::mutex mutex;
    TransferWait wait;
};

// A function-local static, so the slot is built on first use, and that construction is
// thread-safe.
PublishedWait& Published() {
    static PublishedWait published;
    return published;
}

// Whole seconds, rounded up: "at most 1 s" while anything is left.
std::string Seconds(std::chrono::milliseconds span) {
    // ceil rounds up: 1200 ms gives "2" and 1 ms gives "1"; a negative span is clamped to "0".
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(span).count();
    return std::to_string(std::max<long long>(seconds, 0));
}

std::string Try(const TransferWait& wait) {
    return "第" + std::to_string(wait.attempt) + "次，共" + std::to_string(wait.attempts) + "次";
}

}  // namespace

// Nothing returns empty text; every other case ends with the longest time the wait can still last.
std::string TransferWaitText(const TransferWait& wait) {
    const std::string atMost = "，最多还需" + Seconds(wait.atMost) + "秒";
    switch (wait.what) {
        case WaitingFor::Nothing:
            return {};
        case WaitingFor::Relay:
            return "等待中转服务器应答" + atMost;
        case WaitingFor::Connect:
            return "正在连接控制卡：" + Try(wait) + atMost;
        case WaitingFor::Password:
            return "正在验证通讯密码：" + Try(wait) + atMost;
        case WaitingFor::OfflineMode:
            return "等待控制卡进入脱机模式：" + Try(wait) + atMost;
        case WaitingFor::Block:
            return "控制卡未应答，重发数据：" + Try(wait) + atMost;
        case WaitingFor::LateReplies:
            return "等待控制卡对先前" + std::to_string(wait.late) + "次发送的迟到应答" + atMost;
        case WaitingFor::EarlierWrites:
            return "等待先前发送的数据失效后重写" + std::to_string(wait.late) + "个数据块" + atMost;
    }
    return {};
}

TransferWait CurrentTransferWait() {
    PublishedWait& published = Published();
    std::lock_guard lock(published.mutex);
    return published.wait;
}

void PublishTransferWait(const TransferWait& wait) {
    PublishedWait& published = Published();
    std::lock_guard lock(published.mutex);
    published.wait = wait;
}

}  // namespace cardlink
