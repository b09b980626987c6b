/*
 * Simulates a controller card. Receive filters a frame by address, records it and decides whether
 * fault counts apply to it. Handle then performs the command's effect and builds the reply, and
 * ApplyFaults alters or multiplies that reply. One mutex guards all state: every public method
 * takes it, and the private helpers run under the caller's lock. Held answers are coordinated
 * through holdChanged_, where AwaitRelease counts waiters in holding_ and consumes the releases_
 * that Release adds.
 */
#include "cardsim/card_simulator.h"

#include <algorithm>

#include "link/command_frame.h"
#include "link/reply_table.h"
#include "platform/gbk.h"

namespace cardsim {

namespace {

using cardlink::Command;
using cardlink::Reply;

// Replies are zero-padded to at least 60 bytes, the minimum Ethernet frame size without its
// checksum.
constexpr size_t kMinEthernetFrame = 60;
// A u16 address word in units of 256 bytes plus one block.
constexpr size_t kFrameMemoryLimit = 0x10000 * 256 + cardlink::kPayloadSize;

// Reads a little-endian u16, with the low byte at offset and the high byte at offset+1. The caller
// keeps offset+1 inside the frame.
uint16_t WordAt(std::span<const uint8_t> frame, size_t offset) {
    return static_cast<uint16_t>(frame[offset] | frame[offset + 1] << 8);
}

// A frame that is no longer than the header yields an empty span, so the copies that follow copy
// nothing.
std::span<const uint8_t> PayloadOf(std::span<const uint8_t> frame) {
    return frame.size() > cardlink::kHeaderSize ? frame.subspan(cardlink::kHeaderSize)
                                                : std::span<const uint8_t>{};
}

// Views the string's bytes without copying them, so the span is valid only while text lives.
std::span<const uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

CardSimulator::CardSimulator(CardConfig config) : config_(std::move(config)) {}

void CardSimulator::SetFaults(const Faults& faults) {
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

Faults CardSimulator::CurrentFaults() const {
    std::lock_guard lock(mutex_);
    return faults_;
}

std::vector<Answer> CardSimulator::Receive(std::span<const uint8_t> frame, bool checkAddress) {
    std::lock_guard lock(mutex_);
    // Frames too short for a header are dropped before they are recorded or counted.
    if (frame.size() < cardlink::kHeaderSize) return {};
    if (checkAddress) {
        // Only frames carrying the 55 AA marker at bytes 12–13 and addressed, in their first six
        // bytes, to this card or to broadcast get through. Anything else gets no answer and leaves
        // no trace.
        if (frame[12] != 0x55 || frame[13] != 0xAA) return {};
        const bool toMe = std::equal(config_.mac.begin(), config_.mac.end(), frame.begin());
        const bool toAll = std::equal(cardlink::kBroadcastMac.begin(),
                                      cardlink::kBroadcastMac.end(), frame.begin());
        if (!toMe && !toAll) return {};
    }
    if (config_.recordFrames) received_.emplace_back(frame.begin(), frame.end());
    // This verdict is taken once per request, before Handle runs, so SettingsWriteFault and
    // ApplyFaults see the same answer.
    faultsApply_ = FaultsApplyTo(frame[42]);
    std::optional<Answer> answer = Handle(frame);
    // Unknown codes have already been recorded and counted here, but they get no answer.
    if (!answer) return {};
    return ApplyFaults(std::move(*answer));
}

// The reply goes to the request's source (bytes 6–11) and comes from this card's MAC. Byte 42
// echoes the request code, byte 43 is given by the caller, and the text starts at
// kReplyTextOffset.
std::vector<uint8_t> CardSimulator::MakeReply(std::span<const uint8_t> request, uint8_t byte43,
                                              std::span<const uint8_t> text) const {
    std::vector<uint8_t> frame(
        std::max(kMinEthernetFrame, cardlink::kReplyTextOffset + text.size()), 0);
    std::copy_n(request.begin() + 6, 6, frame.begin());
    std::copy(config_.mac.begin(), config_.mac.end(), frame.begin() + 6);
    frame[12] = 0x55;
    frame[13] = 0xAA;
    frame[42] = request[42];
    frame[43] = byte43;
    std::copy(text.begin(), text.end(), frame.begin() + cardlink::kReplyTextOffset);
    return frame;
}

std::vector<uint8_t> CardSimulator::TextReply(std::span<const uint8_t> request,
                                              const std::string& gbk, bool countInByte43) const {
    // Byte 43 carries the text length when the reply's rule counts from byte 43, and otherwise
    // echoes the command code. For example, a 10-byte text gives 10. The cast keeps only the low
    // eight bits.
    const uint8_t byte43 = countInByte43 ? static_cast<uint8_t>(gbk.size()) : request[42];
    return MakeReply(request, byte43, AsBytes(gbk));
}

void CardSimulator::WriteBlock(std::span<const uint8_t> frame) {
    const auto payload = PayloadOf(frame);
    const uint16_t a = WordAt(frame, 44);
    const uint16_t b = WordAt(frame, 46);
    if (mode_ == CardMode::Synchronous) {
        // The synchronous length is big-endian at bytes 48–49, unlike the little-endian words at
        // 44 and 46. It is capped at one payload block and at what the frame carries. The write
        // lands at A×256, so A=3 starts at byte 768. A write reaching past kFrameMemoryLimit is
        // dropped whole, and memory otherwise grows zero-filled on demand.
        size_t length = static_cast<size_t>(frame[48] << 8 | frame[49]);
        length = std::min({length, cardlink::kPayloadSize, payload.size()});
        const size_t offset = static_cast<size_t>(a) * 256;
        if (offset + length > kFrameMemoryLimit) return;
        if (frameMemory_.size() < offset + length) frameMemory_.resize(offset + length, 0);
        std::copy_n(payload.begin(), length, frameMemory_.begin() + offset);
        return;
    }
    // An offline block covers two sectors from card sector (B << 16) | A.
    const uint32_t sector = static_cast<uint32_t>(b) << 16 | a;
    // Each sector takes its own 512-byte slice of the payload, zero-filled after a short slice.
    // Clamping from keeps payload.size() - from from going below zero. A 700-byte payload gives
    // sector s a full 512 bytes and sector s+1 188 bytes plus zeros. operator[] creates both
    // entries, so both count as written even when they are empty.
    for (uint32_t i = 0; i < 2; ++i) {
        auto& bytes = sectors_[sector + i];
        const size_t from = std::min(i * kSectorSize, payload.size());
        const size_t count = std::min(kSectorSize, payload.size() - from);
        std::copy_n(payload.begin() + static_cast<std::ptrdiff_t>(from), count, bytes.begin());
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(count), bytes.end(), uint8_t{0});
    }
}

// Every request is counted, and so is each code's own count, whether or not faults fire. That
// makes fromRequest an absolute position. With fromRequest=3 and onlyCode=06, faults start at the
// third 06 request, while other codes are never affected. A fromRequest of 0 or 1 means faults
// apply from the first request.
bool CardSimulator::FaultsApplyTo(uint8_t code) {
    ++requests_;
    const int ofCode = ++requestsOfCode_[code];
    if (faults_.onlyCode && *faults_.onlyCode != code) return false;
    const int count = faults_.onlyCode ? ofCode : requests_;
    return count >= faults_.fromRequest;
}

// Erase failures are spent before write failures. Each answers its failure text, with byte 43
// echoing the code, and returns before Handle copies the block, so settings_ stays unchanged. The
// result is nullopt when both counts are spent or faults do not apply.
std::optional<Answer> CardSimulator::SettingsWriteFault(std::span<const uint8_t> frame) {
    if (!faultsApply_) return std::nullopt;
    const auto fail = [&](int& count, Reply reply) -> std::optional<Answer> {
        if (count <= 0) return std::nullopt;
        --count;
        return Answer{TextReply(frame, cardlink::ReplyGbk(reply), false)};
    };
    if (auto answer = fail(faults_.eraseFail, Reply::SettingsEraseFailed)) return answer;
    return fail(faults_.writeFail, Reply::SettingsWriteFailed);
}

std::optional<Answer> CardSimulator::Handle(std::span<const uint8_t> frame) {
    const auto payload = PayloadOf(frame);
    const auto text = [&](Reply reply) {
        const bool counted = cardlink::RuleOf(reply).compareBytes == cardlink::kCountFromByte43;
        return Answer{TextReply(frame, cardlink::ReplyGbk(reply), counted)};
    };
    switch (static_cast<Command>(frame[42])) {
        case Command::Connect:
            connected_ = true;
            // connected_ becomes true even when the fault makes the card answer with a refusal.
            return text(faults_.refuseConnect ? Reply::ConnectRefused : Reply::Connected);
        case Command::Disconnect:
            connected_ = false;
            return text(Reply::Disconnected);
        case Command::WriteBlock:
            WriteBlock(frame);
            if (mode_ == CardMode::Synchronous) return text(Reply::SramWritten);
            return text(config_.storage == StorageKind::Sd ? Reply::SdWritten
                                                           : Reply::FlashWritten);
        case Command::Swap:
            // In developer mode the swap is skipped entirely: shown_ and swaps_ stay unchanged.
            if (config_.developer)
                return Answer{TextReply(frame, platform::ToGbk("显示缓冲占低位"), false)};
            // The whole frame memory is copied into the shown copy, whatever its current size.
            shown_ = frameMemory_;
            ++swaps_;
            return text(Reply::Swapped);
        case Command::SetClock:
            // In developer mode the clock bytes are left untouched.
            if (config_.developer)
                return Answer{TextReply(frame, platform::ToGbk("网络缓冲占低位"), false)};
            // At most seven bytes are copied. A shorter payload overwrites only the leading bytes
            // and keeps the older rest.
            std::copy_n(payload.begin(), std::min(clock_.size(), payload.size()), clock_.begin());
            return text(Reply::ClockChecked);
        case Command::WriteSettings:
            if (auto failed = SettingsWriteFault(frame)) return failed;
            std::copy_n(payload.begin(), std::min(settings_.size(), payload.size()),
                        settings_.begin());
            return text(Reply::SettingsWritten);
        case Command::FindCards:
            // The answer is a bare header plus padding, with no text and byte 43 echoing the code.
            return Answer{MakeReply(frame, frame[42], {})};
        case Command::SyncMode:
            mode_ = CardMode::Synchronous;
            return text(Reply::SyncMode);
        case Command::OfflineMode:
            mode_ = CardMode::Offline;
            return text(Reply::OfflineMode);
        case Command::ReadSettings: {
            // The reply is a copy, so settings_ keeps exactly what 06 wrote. Bytes 83–86 hold
            // storageKb little-endian, so 2000 (0x7D0) becomes D0 07 00 00.
            std::array<uint8_t, 512> block = settings_;
            block[9] = config_.modelCode;  // the card's own bytes
            for (int i = 0; i < 4; ++i)
                block[83 + i] = static_cast<uint8_t>(config_.storageKb >> (8 * i));
            return Answer{MakeReply(frame, frame[42], block)};
        }
        case Command::UnitTestOn:
            unitTest_ = true;
            return text(Reply::TestEntered);
        case Command::UnitTestOff:
            unitTest_ = false;
            return text(Reply::TestLeft);
        case Command::WriteMac:
            std::copy_n(payload.begin(), std::min(macWrite_.size(), payload.size()),
                        macWrite_.begin());
            return text(Reply::MacWritten);
        case Command::EnableUart:
            uart_ = true;
            return text(Reply::UartSet);
        case Command::MemoryTest:
            return text(Reply::MemoryTested);
        case Command::ReadVersion: {
            std::array<uint8_t, 20> version{};
            // The version text is converted and cut to at most 20 GBK bytes. The rest of the
            // 20-byte field stays zero.
            const std::string gbk = platform::ToGbkLimited(config_.version, version.size());
            std::copy(gbk.begin(), gbk.end(), version.begin());
            return Answer{MakeReply(frame, frame[42], version)};
        }
        case Command::PasswordQuery: {
            const auto bytes = cardlink::PasswordBytes(config_.password);
            return Answer{MakeReply(frame, frame[42], bytes)};
        }
    }
    return std::nullopt;  // a code the card does not know
}

// When faults do not apply, only duplicate acts. Otherwise silent is checked first and swallows
// the answer without spending any other count. The remaining faults stack, so one answer can be
// rewritten, miscounted, shortened, foreign, late and held all at once. A duplicate copies the
// already altered answer together with its flags.
std::vector<Answer> CardSimulator::ApplyFaults(Answer answer) {
    if (!faultsApply_) {
        std::vector<Answer> answers;
        if (faults_.duplicate) answers.push_back(answer);
        answers.push_back(std::move(answer));
        return answers;
    }
    if (faults_.silent > 0) {
        --faults_.silent;
        return {};
    }
    auto& frame = answer.frame;
    if (faults_.wrongText > 0) {
        --faults_.wrongText;
        const std::string wrong = platform::ToGbk("命令错误命令错误");
        // The whole text area is cleared, and then as much of the replacement text as fits is
        // written, so the frame keeps its length.
        std::fill(frame.begin() + cardlink::kReplyTextOffset, frame.end(), uint8_t{0});
        std::copy_n(wrong.begin(),
                    std::min(wrong.size(), frame.size() - cardlink::kReplyTextOffset),
                    frame.begin() + cardlink::kReplyTextOffset);
    }
    if (faults_.wrongLengthByte > 0) {
        --faults_.wrongLengthByte;
        // The cast wraps 255 around to 0.
        frame[43] = static_cast<uint8_t>(frame[43] + 1);
    }
    if (faults_.shortFrame > 0) {
        --faults_.shortFrame;
        frame.resize(cardlink::kReplyTextOffset + 3);  // stops inside any text
    }
    if (faults_.foreignSender > 0) {
        --faults_.foreignSender;
        answer.foreign = true;
        // Bytes 6–11 carry the sender MAC. The foreign flag lets a transport choose the foreign
        // address as well.
        std::copy(kForeignMac.begin(), kForeignMac.end(), frame.begin() + 6);
    }
    if (faults_.late > 0) {
        --faults_.late;
        answer.late = true;
    }
    if (faults_.held > 0) {
        --faults_.held;
        answer.held = true;
    }
    std::vector<Answer> answers{answer};
    if (faults_.duplicate) answers.push_back(answer);
    return answers;
}

void CardSimulator::Release() {
    std::lock_guard lock(mutex_);
    // A release given before anyone holds is banked, so the next AwaitRelease returns at once.
    ++releases_;
    holdChanged_.notify_all();
}

bool CardSimulator::AwaitRelease(const std::atomic<bool>& stop) {
    std::unique_lock lock(mutex_);
    // The notify wakes AwaitHolding, which lets a test see the hold begin.
    ++holding_;
    holdChanged_.notify_all();
    // The stop flag is set without a notification: look at it now and then.
    while (releases_ == 0 && !stop) holdChanged_.wait_for(lock, std::chrono::milliseconds(20));
    --holding_;
    holdChanged_.notify_all();
    // When a release and stop are both pending, the release wins. False means the wait was stopped
    // with no release pending.
    if (releases_ == 0) return false;
    --releases_;
    return true;
}

int CardSimulator::Holding() const {
    std::lock_guard lock(mutex_);
    return holding_;
}

bool CardSimulator::AwaitHolding(int count, std::chrono::milliseconds bound) const {
    std::unique_lock lock(mutex_);
    // Returns false if the bound expires before count waiters are holding.
    return holdChanged_.wait_for(lock, bound, [&] { return holding_ >= count; });
}

std::vector<std::vector<uint8_t>> CardSimulator::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<uint8_t> CardSimulator::ReceivedCommands() const {
    std::lock_guard lock(mutex_);
    std::vector<uint8_t> codes;
    // Byte 42 of each recorded frame, in arrival order. The result is empty when recordFrames is
    // off.
    for (const auto& frame : received_) codes.push_back(frame[42]);
    return codes;
}

std::optional<std::array<uint8_t, kSectorSize>> CardSimulator::Sector(uint32_t cardSector) const {
    std::lock_guard lock(mutex_);
    const auto it = sectors_.find(cardSector);
    // A sector that was never written yields nullopt, not zeros.
    if (it == sectors_.end()) return std::nullopt;
    return it->second;
}

namespace {
// Always returns exactly count bytes, with zeros past the end of memory. With 100 bytes held,
// offset 90 and count 20 give 10 real bytes followed by 10 zeros.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& memory, size_t offset, size_t count) {
    std::vector<uint8_t> out(count, 0);
    if (offset < memory.size())
        std::copy_n(memory.begin() + offset, std::min(count, memory.size() - offset), out.begin());
    return out;
}
}  // namespace

std::vector<uint8_t> CardSimulator::FrameMemory(size_t offset, size_t count) const {
    std::lock_guard lock(mutex_);
    return Slice(frameMemory_, offset, count);
}

std::vector<uint8_t> CardSimulator::ShownFrame(size_t offset, size_t count) const {
    std::lock_guard lock(mutex_);
    return Slice(shown_, offset, count);
}

std::array<uint8_t, 512> CardSimulator::SettingsBlock() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void CardSimulator::SetSettingsBlock(const std::array<uint8_t, 512>& block) {
    std::lock_guard lock(mutex_);
    settings_ = block;
}

std::array<uint8_t, 7> CardSimulator::Clock() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

std::array<uint8_t, 8> CardSimulator::MacWritePayload() const {
    std::lock_guard lock(mutex_);
    return macWrite_;
}

CardMode CardSimulator::Mode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

bool CardSimulator::Connected() const {
    std::lock_guard lock(mutex_);
    return connected_;
}

bool CardSimulator::UnitTest() const {
    std::lock_guard lock(mutex_);
    return unitTest_;
}

bool CardSimulator::UartEnabled() const {
    std::lock_guard lock(mutex_);
    return uart_;
}

int CardSimulator::Swaps() const {
    std::lock_guard lock(mutex_);
    return swaps_;
}

std::vector<uint32_t> CardSimulator::WrittenSectors() const {
    std::lock_guard lock(mutex_);
    std::vector<uint32_t> sectors;
    // std::map iterates by key, so the sectors come out in ascending order.
    for (const auto& entry : sectors_) sectors.push_back(entry.first);
    return sectors;
}

std::vector<uint8_t> CardSimulator::WholeFrameMemory() const {
    std::lock_guard lock(mutex_);
    return frameMemory_;
}

std::vector<uint8_t> CardSimulator::WholeShownFrame() const {
    std::lock_guard lock(mutex_);
    return shown_;
}

}  // namespace cardsim
