#pragma once
// A controller card as the program meets it: it answers every command of the
// command set with the card's reply texts, keeps storage (from card sector
// 3840 on), the settings block, frame memory and the shown copy, its clock,
// version text and password, and records every frame it received. Fault
// knobs make it misbehave for a number of requests.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "link/mac_address.h"

namespace cardsim {

inline constexpr cardlink::MacAddress kForeignMac{0x02, 0xBA, 0xD0, 0x00, 0x00, 0x01};
inline constexpr size_t kSectorSize = 512;

enum class StorageKind { Sd, Flash };
enum class CardMode { Offline, Synchronous };

struct CardConfig {
    cardlink::MacAddress mac{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    std::string password = "888888";  // UTF-8; the card answers its first six GBK bytes
    std::string version = "QM-SIM V1.00";
    StorageKind storage = StorageKind::Sd;
    uint32_t storageKb = 2000;
    uint8_t modelCode = 0;
    bool recordFrames = true;  // keep every received frame (off for long runs)
    // The developer buffer tests: 04 is answered "显示缓冲占低位" and 05
    // "网络缓冲占低位" instead of the swap and clock answers.
    bool developer = false;
};

// Each count makes the card misbehave for that many of the next requests.
struct Faults {
    int silent = 0;                          // no answer
    int late = 0;                            // the answer comes late
    int lateReads = 0;                       // how late on the fake link, in reads
    std::chrono::milliseconds lateDelay{0};  // how late over a network
    int held = 0;                            // the answer waits until the test releases it
    int wrongText = 0;                       // the answer carries another text
    int shortFrame = 0;                      // the answer stops inside its text
    int foreignSender = 0;                   // the answer comes from another card
    int wrongLengthByte = 0;                 // byte 43 holds a wrong count
    bool duplicate = false;                  // every answer is sent twice
    bool refuseConnect = false;              // connect is answered "连接失败"
    int writeFail = 0;                       // 06 answered "写flash失败", block not kept
    int eraseFail = 0;                       // 06 answered "擦flash失败", block not kept
    // The counts above apply from the fromRequest-th request on (1 = the
    // first; 0 = at once) and, with onlyCode set, only to requests of that
    // code, counted among that code's requests.
    int fromRequest = 0;
    std::optional<uint8_t> onlyCode;
};

struct Answer {
    std::vector<uint8_t> frame;  // frame coordinates (byte 44 = text)
    bool foreign = false;
    bool late = false;
    bool held = false;  // sent only once released
};

class CardSimulator {
  public:
    explicit CardSimulator(CardConfig config = {});

    // Takes one frame in frame coordinates (a datagram behind 42 zero bytes
    // when checkAddress is false) and returns the card's answers.
    std::vector<Answer> Receive(std::span<const uint8_t> frame, bool checkAddress = true);

    const CardConfig& Config() const { return config_; }

    // Held answers: a server waits in AwaitRelease before it sends one, until
    // Release lets it go (one answer per call, a release before the hold
    // included) or `stop` is set. Holding says how many wait now, so a test
    // knows the card got the request before it goes on.
    void Release();
    bool AwaitRelease(const std::atomic<bool>& stop);
    int Holding() const;
    // Blocks until `count` answers are held (a bound in real time against a
    // hang only); true when they are.
    bool AwaitHolding(int count, std::chrono::milliseconds bound = std::chrono::minutes(2)) const;
    void SetFaults(const Faults& faults);
    Faults CurrentFaults() const;

    // What the card holds; copies, safe while a server thread runs.
    std::vector<std::vector<uint8_t>> Received() const;
    std::vector<uint8_t> ReceivedCommands() const;
    std::optional<std::array<uint8_t, kSectorSize>> Sector(uint32_t cardSector) const;
    std::vector<uint8_t> FrameMemory(size_t offset, size_t count) const;
    std::vector<uint8_t> ShownFrame(size_t offset, size_t count) const;
    std::array<uint8_t, 512> SettingsBlock() const;
    void SetSettingsBlock(const std::array<uint8_t, 512>& block);
    std::array<uint8_t, 7> Clock() const;
    std::array<uint8_t, 8> MacWritePayload() const;
    CardMode Mode() const;
    bool Connected() const;
    bool UnitTest() const;
    bool UartEnabled() const;
    int Swaps() const;
    // Card sectors written, in ascending order.
    std::vector<uint32_t> WrittenSectors() const;
    // The whole frame memory and the shown copy as they stand.
    std::vector<uint8_t> WholeFrameMemory() const;
    std::vector<uint8_t> WholeShownFrame() const;

  private:
    std::optional<Answer> Handle(std::span<const uint8_t> frame);
    std::vector<uint8_t> MakeReply(std::span<const uint8_t> request, uint8_t byte43,
                                   std::span<const uint8_t> text) const;
    std::vector<uint8_t> TextReply(std::span<const uint8_t> request, const std::string& gbk,
                                   bool countInByte43) const;
    void WriteBlock(std::span<const uint8_t> frame);
    std::vector<Answer> ApplyFaults(Answer answer);
    bool FaultsApplyTo(uint8_t code);
    std::optional<Answer> SettingsWriteFault(std::span<const uint8_t> frame);

    const CardConfig config_;
    mutable std::mutex mutex_;
    mutable std::condition_variable holdChanged_;
    int holding_ = 0;
    int releases_ = 0;
    Faults faults_;
    std::vector<std::vector<uint8_t>> received_;
    std::map<uint32_t, std::array<uint8_t, kSectorSize>> sectors_;
    std::vector<uint8_t> frameMemory_;
    std::vector<uint8_t> shown_;
    std::array<uint8_t, 512> settings_{};
    std::array<uint8_t, 7> clock_{};
    std::array<uint8_t, 8> macWrite_{};
    CardMode mode_ = CardMode::Offline;
    bool connected_ = false;
    bool unitTest_ = false;
    bool uart_ = false;
    int swaps_ = 0;
    int requests_ = 0;
    std::map<uint8_t, int> requestsOfCode_;
    bool faultsApply_ = true;  // for the request being handled
};

}  // namespace cardsim
