// The serial package layer: wire form, decoding of a byte stream split
// anywhere, the queues and the layer over a scripted port.
#include "link/comm_package.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <thread>
#include <utility>

#include "../support/event_loop_wait.h"

namespace cardlink {
namespace {

using Bytes = std::vector<uint8_t>;

// An in-memory serial port: the input is taken from the front of a deque under a mutex, and Write
// takes at most writeRoom bytes, so a test can make the port accept all of a package, part of it
// or none.
class ScriptedPort : public SerialPortEngine {
  public:
    size_t Read(std::span<uint8_t> into) override {
        std::lock_guard lock(inputMutex);
        const size_t count = std::min(into.size(), input.size());
        std::copy_n(input.begin(), count, into.begin());
        input.erase(input.begin(), input.begin() + static_cast<long>(count));
        return count;
    }
    // writeRoom shrinks by what was taken, so later writes get only the room that is left.
    size_t Write(std::span<const uint8_t> bytes) override {
        const size_t count = std::min(bytes.size(), writeRoom);
        output.insert(output.end(), bytes.begin(), bytes.begin() + static_cast<long>(count));
        writeRoom -= count;
        return count;
    }
    void PurgeInput() override {
        std::lock_guard lock(inputMutex);
        input.clear();
    }
    // The output is kept so tests can compare the bytes written.
    void PurgeOutput() override {}
    // The new handler is installed and the previous one returned, so the layer can chain to it and
    // give it back.
    Notify SwapNotify(Notify notify) override { return std::exchange(this->notify, notify); }

    // Put adds bytes without an event, for the time-out mode, where the timer thread reads on its
    // own.
    void Put(const Bytes& bytes) {
        std::lock_guard lock(inputMutex);
        input.insert(input.end(), bytes.begin(), bytes.end());
    }
    // Arrive also raises kPortCharsReceived, as a real port would on incoming bytes.
    void Arrive(const Bytes& bytes) {
        Put(bytes);
        if (notify) notify(kPortCharsReceived);
    }

    std::mutex inputMutex;  // the timer thread reads in the time-out mode
    std::deque<uint8_t> input;
    Bytes output;
    // SIZE_MAX means the port takes everything.
    size_t writeRoom = SIZE_MAX;
    Notify notify;
};

// The layer set up as the program uses it on the card's serial link.
struct CardSerial {
    // Head 0xAA, tail 0xBB and escape 0xCC, as the wire-form cases show; the layer is switched on
    // only after it is configured.
    explicit CardSerial(TCommPackageType type = TCommPackageType::cptFrameHeadTail,
                        int packageSize = 4096, int queueSize = 16) {
        layer.SetFrameMarks(0xAA, 0xBB, 0xCC);
        layer.fSetPkgSz(packageSize);
        layer.fSetQSize(queueSize);
        layer.fSetPkgType(type);
        layer.fSetActive(true);
    }
    Bytes ReadOne() {
        Bytes buffer(8192);
        const int count = layer.ReadPackage(buffer);
        // A negative count becomes an empty result.
        buffer.resize(static_cast<size_t>(std::max(count, 0)));
        return buffer;
    }
    ScriptedPort port;
    TCommPackage layer{port};
};

TEST(PackageWireForm, EscapesAndDoublesMarks) {
    // The false flag gives one head byte and one tail byte instead of doubled marks.
    const FrameMarks single{0xAA, 0xBB, 0xCC, false};
    const struct {
        Bytes payload;
        FrameMarks marks;
        size_t packageSize;
        Bytes wire;
    } cases[] = {
        {{0x01, 0xAA, 0x02, 0xCC, 0xBB},
         kCardSerialMarks,
         4096,
         {0xAA, 0xAA, 0x01, 0xCC, 0xAA, 0x02, 0xCC, 0xCC, 0xCC, 0xBB, 0xBB, 0xBB}},
        {{}, kCardSerialMarks, 4096, {0xAA, 0xAA, 0xBB, 0xBB}},
        {{0x01, 0xAA, 0x02}, single, 4096, {0xAA, 0x01, 0xCC, 0xAA, 0x02, 0xBB}},
        {{0x01, 0x02, 0x03}, kCardSerialMarks, 2, {0xAA, 0xAA, 0x01, 0x02, 0xBB, 0xBB}},
    };
    // In case one, each mark byte in the payload is preceded by 0xCC and the head and tail are
    // doubled; in the last case a package size of 2 keeps only the first two payload bytes.
    for (const auto& c : cases) EXPECT_EQ(EncodePackage(c.payload, c.marks, c.packageSize), c.wire);
    Bytes small(3);
    // Even one payload byte needs five wire bytes, so a three-byte buffer gets nothing and 0 is
    // returned.
    EXPECT_EQ(EncodePackage(Bytes{1}, kCardSerialMarks, 4, small), 0u);  // no room: nothing written
}

// Noise and a lone tail outside a package are dropped, an escaped head does not open a package, a
// new head throws away the open one, and a head followed by a tail yields an empty package.
TEST(PackageDecoder, FollowsTheReceiveRules) {
    const struct {
        const char* name;
        Bytes wire;
        std::vector<Bytes> packages;
    } cases[] = {
        {"doubled marks", {0xAA, 0xAA, 0x01, 0xCC, 0xAA, 0x02, 0xBB, 0xBB}, {{0x01, 0xAA, 0x02}}},
        {"noise and a lone tail", {0x05, 0xBB, 0x06, 0xAA, 0x07, 0xBB}, {{0x07}}},
        {"escaped head outside", {0xCC, 0xAA, 0x01, 0xBB}, {}},
        {"head restarts", {0xAA, 0x01, 0x02, 0xAA, 0x03, 0xBB}, {{0x03}}},
        {"empty package", {0xAA, 0xBB}, {Bytes{}}},
        {"two packages", {0xAA, 0x01, 0xBB, 0xAA, 0x02, 0xBB}, {{0x01}, {0x02}}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh decoder so that no state carries over between cases.
        PackageDecoder decoder(kCardSerialMarks, 4096);
        std::vector<Bytes> got;
        decoder.Feed(c.wire, [&](auto p) { got.emplace_back(p.begin(), p.end()); });
        EXPECT_EQ(got, c.packages) << c.name;
    }
}

TEST(PackageDecoder, ParsesPackagesBackWhereverTheStreamIsSplit) {
    const std::vector<Bytes> packages = {
        {0x01, 0xAA, 0x02, 0xCC, 0xBB}, {}, {0xCC, 0xCC, 0xCC}, {0xBB}, {0x10, 0x20, 0x30, 0x40}};
    Bytes wire;
    for (const Bytes& p : packages) {
        const Bytes encoded = EncodePackage(p, kCardSerialMarks, 4096);
        wire.insert(wire.end(), encoded.begin(), encoded.end());
    }
    // Every split from 0 to wire.size() is tried, including an empty first or second chunk, so the
    // decoder must keep its state across port events.
    for (size_t split = 0; split <= wire.size(); ++split) {
        // A fresh layer for each split keeps earlier packages out of the queue.
        CardSerial serial;
        serial.port.Arrive(Bytes(wire.begin(), wire.begin() + static_cast<long>(split)));
        serial.port.Arrive(Bytes(wire.begin() + static_cast<long>(split), wire.end()));
        std::vector<Bytes> got;
        while (serial.layer.ReceivedWaiting() > 0) got.push_back(serial.ReadOne());
        EXPECT_EQ(got, packages) << "split at " << split;
    }
}

TEST(CommPackage, CutsLongPackagesToThePackageSize) {
    CardSerial serial(TCommPackageType::cptFrameHeadTail, 2048);
    Bytes payload(3000, 0x11);
    // A package is cut to 2048 payload bytes; 0x11 needs no escaping, so the wire holds those
    // bytes plus four marks.
    EXPECT_EQ(serial.layer.WritePackage(payload), 2048);
    EXPECT_EQ(serial.port.output.size(), 2048u + 4);

    Bytes wire = {0xAA, 0xAA};
    wire.insert(wire.end(), 3000, 0x22);
    wire.insert(wire.end(), {0xBB, 0xBB});
    serial.port.Arrive(wire);
    // A longer incoming package is also cut to the package size.
    EXPECT_EQ(serial.ReadOne(), Bytes(2048, 0x22));
}

TEST(CommPackage, QueuesHoldOneLessThanTheirSlots) {
    CardSerial serial;
    for (int i = 0; i < 16; ++i) serial.port.Arrive({0xAA, static_cast<uint8_t>(i), 0xBB});
    // Sixteen slots hold fifteen packages, and the one that arrives when the queue is full is
    // dropped.
    EXPECT_EQ(serial.layer.ReceivedWaiting(), 15);  // the sixteenth was dropped
    EXPECT_EQ(serial.ReadOne(), Bytes{0});

    // With no room, packages cannot leave: the first is taken out for encoding, fifteen fill the
    // queue and the seventeenth write returns 0.
    serial.port.writeRoom = 0;  // the port takes nothing: packages wait
    int queued = 0;
    while (serial.layer.WritePackage(Bytes{1, 2}) > 0) ++queued;
    // One package was taken for encoding, fifteen wait.
    EXPECT_EQ(serial.layer.SendWaiting(), 15);
    EXPECT_EQ(queued, 16);

    TCommPackageQueue tiny(1, 1);
    // A queue asked for one package gets two slots, again holding one less than its slots, as the
    // second In shows.
    EXPECT_EQ(tiny.Slots(), 2);
    EXPECT_EQ(tiny.SlotSize(), 32);
    EXPECT_TRUE(tiny.In(Bytes{1}));
    EXPECT_FALSE(tiny.In(Bytes{2}));
}

TEST(CommPackage, TheSendPumpFinishesAPackageThePortTookInPart) {
    CardSerial serial;
    serial.port.writeRoom = 3;
    serial.layer.WritePackage(Bytes{1, 2, 3, 4});
    // The port took three bytes, the doubled head and the first byte, and the rest waits.
    EXPECT_EQ(serial.port.output, (Bytes{0xAA, 0xAA, 1}));
    serial.port.writeRoom = 100;
    // The drained event makes the layer send the rest of the package from where the port stopped.
    serial.port.notify(kPortOutputDrained);
    EXPECT_EQ(serial.port.output, (Bytes{0xAA, 0xAA, 1, 2, 3, 4, 0xBB, 0xBB}));
}

TEST(CommPackage, CompatibleModeExchangesWholeRecords) {
    CardSerial serial(TCommPackageType::cptCompatiblePkg, 64);
    // The transfer's closing command: a length of 50 and the 50 bytes.
    Bytes record(4 + 50, 0);
    record[0] = 50;
    std::iota(record.begin() + 4, record.end(), uint8_t{1});
    EXPECT_EQ(serial.layer.WritePackage(record), 1);
    EXPECT_EQ(serial.port.output,
              EncodePackage(Bytes(record.begin() + 4, record.end()), kCardSerialMarks, 64));
    // A record whose length word claims more than the caller handed over
    // sends only what is there.
    serial.port.output.clear();
    // The word claims 200 bytes, but only one data byte follows.
    Bytes lying = {200, 0, 0, 0, 9};
    EXPECT_EQ(serial.layer.WritePackage(lying), 1);
    EXPECT_EQ(serial.port.output, (Bytes{0xAA, 0xAA, 9, 0xBB, 0xBB}));

    serial.port.Arrive({0xAA, 0x05, 0x06, 0xBB});
    Bytes small(5);
    // The read needs the 4-byte length word plus two bytes, six in all, so five bytes are too few;
    // 0 is returned and the package is not taken.
    EXPECT_EQ(serial.layer.ReadPackage(small), 0);  // too small for the record: it stays
    Bytes whole(6);
    EXPECT_EQ(serial.layer.ReadPackage(whole), 1);
    // The read adds the length word, 2, before the data.
    EXPECT_EQ(whole, (Bytes{2, 0, 0, 0, 0x05, 0x06}));
}

TEST(CommPackage, PeeksLengthAndIsSilentWhileInactive) {
    CardSerial serial;
    serial.port.Arrive({0xAA, 1, 2, 3, 0xBB});
    // An empty buffer only peeks at the length, 3, and leaves the package in the queue.
    EXPECT_EQ(serial.layer.ReadPackage({}), 3);
    Bytes two(2);
    // In this mode a short buffer takes the package anyway, cut to two bytes, and the queue is
    // then empty.
    EXPECT_EQ(serial.layer.ReadPackage(two), 2);
    EXPECT_EQ(serial.layer.ReadPackage({}), 0);
    serial.layer.fSetActive(false);
    // While inactive the layer writes nothing and takes in no arriving bytes.
    EXPECT_EQ(serial.layer.WritePackage(Bytes{1}), 0);
    serial.port.Arrive({0xAA, 1, 0xBB});
    EXPECT_EQ(serial.layer.ReadPackage({}), 0);
}

TEST(CommPackage, PortEventsReachThePackageNotifyAndTheChainedHandler) {
    ScriptedPort port;
    std::vector<uint32_t> chained;
    // The handler installed before the layer must go on getting every event while the layer is
    // active.
    port.notify = [&](uint32_t mask) { chained.push_back(mask); };
    std::vector<uint32_t> packaged;
    {
        TCommPackage layer(port);
        layer.SetFrameMarks(0xAA, 0xBB, 0xCC);
        layer.fSetPkgType(TCommPackageType::cptFrameHeadTail);
        layer.fSetActive(true);
        layer.SetPackageNotify([&](uint32_t mask) { packaged.push_back(mask); });
        port.Arrive({0xAA, 1, 0xBB});
        // A mask with extra bits reaches both handlers unchanged.
        port.notify(kPortCharsReceived | 0x0080);
    }
    EXPECT_EQ(packaged, (std::vector<uint32_t>{kPortCharsReceived, kPortCharsReceived | 0x0080}));
    EXPECT_EQ(chained, (std::vector<uint32_t>{kPortCharsReceived, kPortCharsReceived | 0x0080}));
    // The layer gave the port its previous handler back.
    port.notify(0x0002);
    EXPECT_EQ(chained.back(), 0x0002u);
}

TEST(CommPackage, TimeoutModeEndsAPackageOnSilence) {
    CardSerial serial;
    // An hour's interval keeps the timer from firing during the test.
    serial.layer.fSetPkgInterval(60 * 60 * 1000);  // the test drives the passes itself
    serial.layer.fSetPkgType(TCommPackageType::cptFrameTimeout);
    // Switching the mode wakes the timer thread for one pass over the empty
    // port; let it go back to its wait before bytes arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Put raises no event; in this mode the bytes are read only on a timer pass.
    serial.port.Put({1, 0xAA, 2});
    serial.layer.ReadTimeoutPackage();
    // The first pass reads the bytes but keeps the package open.
    EXPECT_EQ(serial.layer.ReceivedWaiting(), 0);
    serial.layer.ReadTimeoutPackage();  // nothing new: the package is complete
    // In time-out mode 0xAA is plain data and is not treated as a head.
    EXPECT_EQ(serial.ReadOne(), (Bytes{1, 0xAA, 2}));
    EXPECT_EQ(serial.layer.WritePackage(Bytes{0xAA, 0xBB}), 2);
    // Writes go out with no marks or escaping.
    EXPECT_EQ(serial.port.output, (Bytes{0xAA, 0xBB}));  // bare bytes
}

// What the layer's work throws, on the port's thread or on its timer thread,
// stops the layer saying why: it reads and writes nothing until it is
// switched on again, and then works as before.
TEST(PackageLayer, WorkThatThrowsStopsTheLayerSayingWhyUntilItIsSwitchedOnAgain) {
    struct FailingPort : ScriptedPort {
        size_t Read(std::span<uint8_t> into) override {
            // Reads throw while failing is set, on whichever thread calls them.
            if (failing) throw std::runtime_error("串口读不出");
            return ScriptedPort::Read(into);
        }
        // Atomic, because the timer thread reads it while the test clears it.
        std::atomic<bool> failing{true};
    };
    for (const auto type :
         {TCommPackageType::cptFrameHeadTail, TCommPackageType::cptFrameTimeout}) {
        FailingPort port;
        TCommPackage layer(port);
        layer.fSetPkgType(type);
        // A 1 ms interval makes the timer thread reach the failing read quickly.
        layer.fSetPkgInterval(1);
        layer.fSetActive(true);
        port.Put({0x01});
        // The head-tail mode reads on the port's event; the time-out mode's
        // timer thread reads after each wait.
        if (port.notify) port.notify(kPortCharsReceived);
        // The failure can be set on another thread, so the test waits for it.
        EXPECT_TRUE(testsupport::WaitFor("the layer to stop on its failure",
                                         [&] { return !layer.Failure().empty(); }));
        // The layer's own prefix, followed by the exception's message.
        EXPECT_EQ(layer.Failure(), "串口通讯未能继续：串口读不出");
        EXPECT_FALSE(layer.Active());
        EXPECT_EQ(layer.WritePackage(Bytes{1, 2, 3}), 0);

        port.failing = false;
        // Switching on again clears the failure text, and writes go through once more.
        layer.fSetActive(true);
        EXPECT_EQ(layer.Failure(), "") << "switched on again, it works";
        EXPECT_EQ(layer.WritePackage(Bytes{1, 2, 3}), 3);
    }
}

}  // namespace
}  // namespace cardlink
