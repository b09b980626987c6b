// Feeds arbitrary serial input through the package layer: the first bytes
// choose the marks, sizes and chunking, the rest arrives from the port. Every
// package read back must survive encoding and decoding unchanged.
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "link/comm_package.h"

namespace {

// Test port: the feeding loop appends bytes to `input` under `mutex`, and `Read` hands them out in
// arrival order. `Write` reports only half the length as taken (9 bytes gives 4), so the layer
// sees short writes.
class FuzzPort : public cardlink::SerialPortEngine {
  public:
    size_t Read(std::span<uint8_t> into) override {
        std::lock_guard lock(mutex);
        const size_t count = std::min(into.size(), input.size());
        std::copy_n(input.begin(), count, into.begin());
        // `count` is at most `input.size()`, so the erase stays in range and removes exactly the
        // bytes just copied.
        input.erase(input.begin(), input.begin() + static_cast<long>(count));
        return count;
    }
    size_t Write(std::span<const uint8_t> bytes) override { return bytes.size() / 2; }
    void PurgeInput() override {
        std::lock_guard lock(mutex);
        input.clear();
    }
    void PurgeOutput() override {}
    // Keeps the layer's callback; the feeding loop calls `port.notify` directly.
    Notify SwapNotify(Notify notify) override { return std::exchange(this->notify, notify); }

    std::mutex mutex;
    std::deque<uint8_t> input;
    Notify notify;
};

// Aborting makes the fuzzer record the input as a crash.
void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first four bytes are settings, so shorter inputs are skipped.
    if (size < 4) return 0;
    const bool doubleMark = data[0] & 1;
    const bool compatible = data[0] & 2;
    // Each setting is a modulo of one byte. For example, data[1] = 200 gives a package size of 1 +
    // 200 % 64 = 9, and data[3] = 35 gives a chunk of 1 + 35 % 16 = 4.
    const int packageSize = 1 + data[1] % 64;
    const int queueSize = data[2] % 8;
    const size_t chunk = 1 + data[3] % 16;
    const std::span<const uint8_t> stream(data + 4, size - 4);

    FuzzPort port;
    cardlink::TCommPackage layer(port);
    layer.SetFrameMarks(0xAA, 0xBB, 0xCC);
    layer.fSetDblFrameMark(doubleMark);
    layer.fSetPkgSz(packageSize);
    layer.fSetQSize(queueSize);
    layer.fSetPkgType(compatible ? cardlink::TCommPackageType::cptCompatiblePkg
                                 : cardlink::TCommPackageType::cptFrameHeadTail);
    layer.fSetActive(true);

    // A standalone decoder fed the whole stream at once gives the sequence the layer is measured
    // against.
    cardlink::PackageDecoder reference(layer.Marks(), static_cast<size_t>(packageSize));
    std::vector<std::vector<uint8_t>> expected;
    reference.Feed(stream, [&](auto p) { expected.emplace_back(p.begin(), p.end()); });

    std::vector<std::vector<uint8_t>> got;
    // Four spare bytes hold the 4-byte length prefix that compatible packages carry before their
    // payload.
    std::vector<uint8_t> buffer(static_cast<size_t>(packageSize) + 4);
    const auto drain = [&] {
        for (;;) {
            const int n = layer.ReadPackage(buffer);
            if (n <= 0) break;
            if (compatible) {
                // The prefix is little-endian, so bytes 05 00 00 00 give a length of 5.
                const uint32_t length = buffer[0] | buffer[1] << 8 | buffer[2] << 16 |
                                        static_cast<uint32_t>(buffer[3]) << 24;
                Check(length <= static_cast<uint32_t>(packageSize));
                got.emplace_back(buffer.begin() + 4, buffer.begin() + 4 + length);
            } else {
                got.emplace_back(buffer.begin(), buffer.begin() + n);
            }
        }
    };
    // The stream arrives in chunks. For example, 10 bytes with a chunk of 4 arrive as 4, 4 and 2,
    // and the layer is drained after each chunk.
    for (size_t at = 0; at < stream.size(); at += chunk) {
        const auto part = stream.subspan(at, std::min(chunk, stream.size() - at));
        {
            std::lock_guard lock(port.mutex);
            port.input.insert(port.input.end(), part.begin(), part.end());
        }
        // Signals both received characters and drained output, so the layer both reads and may
        // continue writing.
        port.notify(cardlink::kPortCharsReceived | cardlink::kPortOutputDrained);
        drain();
    }
    // A full queue drops packages, so the layer delivers the packages the
    // decoder alone finds, in order, some perhaps missing.
    size_t next = 0;
    // Each received package must match a later expected one. Skipping is allowed, but a reordered
    // or invented package fails.
    for (const auto& package : got) {
        while (next < expected.size() && expected[next] != package) ++next;
        Check(next < expected.size());
        ++next;
    }
    for (const auto& package : got) {
        Check(package.size() <= static_cast<size_t>(packageSize));
        const auto wire =
            cardlink::EncodePackage(package, layer.Marks(), static_cast<size_t>(packageSize));
        Check(wire.size() <= cardlink::MaxEncodedSize(static_cast<size_t>(packageSize)));
        std::vector<std::vector<uint8_t>> again;
        cardlink::PackageDecoder decoder(layer.Marks(), static_cast<size_t>(packageSize));
        decoder.Feed(wire, [&](auto p) { again.emplace_back(p.begin(), p.end()); });
        // A doubled head gives an empty restart, not a package.
        Check(again.size() == 1 && again[0] == package);
        // Sends the package back out through the short-writing port.
        layer.WritePackage(package);
    }
    return 0;
}
