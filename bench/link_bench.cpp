// The exchange loop over the in-memory link with a card that answers at
// once: what the link code itself costs per frame. Beside it, in one run, a
// whole 4 MB upload by the transfer thread to the simulated card over UDP
// loopback, and a bare loopback exchange (a datagram and its reply, none of
// the program's code) as the ceiling that upload is measured against. The
// bare exchange waits for each reply in two ways: asleep in the read, and as
// the upload's link waits for a card that answers quickly (polled for up to
// kQuickReply after the send, then asleep). Only the second waits as the
// upload does: the upload's own cost is its time over that one's.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <numeric>
#include <thread>

#include "../tests/support/loopback_transfer_link.h"
#include "cardsim/card_simulator.h"
#include "cardsim/fake_card.h"
#include "cardsim/udp_card_server.h"
#include "link/exchange.h"
#include "link/fake_link.h"
#include "link/send_data.h"
#include "link/udp_link.h"

namespace {

using namespace cardlink;

// One 1024-byte block after another, each framed in place and judged.
void BM_BlockExchange(benchmark::State& state) {
    cardsim::CardSimulator card({.recordFrames = false});
    FakeLink link;
    link.KeepSent(false);
    cardsim::AttachToFakeLink(card, link);
    link.ExpectCard(card.Config().mac);
    CommandFrame frame(16384);
    frame.SetAddresses(card.Config().mac, link.LocalMac());
    frame.SetCommand(Command::SyncMode);
    SendUntilReply(link, frame.ForCommand(), std::array{Reply::SyncMode}, PollPolicy::Polled(1), 1);
    const size_t planeSize = static_cast<size_t>(state.range(0));
    std::iota(frame.Payload().begin(), frame.Payload().begin() + static_cast<long>(planeSize),
              uint8_t{0});
    const BlockPlan plan = PlanBlocks(planeSize);
    FrameHeader header = frame.Header();
    header.command = Command::WriteBlock;
    const Reply written[] = {Reply::SramWritten};
    int64_t frames = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < plan.BlockCount(); ++k) {
            header.addressA = header.addressB = static_cast<uint16_t>(4 * k);
            const auto block = FrameBlockInPlace(frame.Bytes(), kHeaderSize, planeSize, k, header);
            const ExchangeResult r =
                SendUntilReply(link, BlockToSend(block), written, PollPolicy::Spin(60000), 101);
            benchmark::DoNotOptimize(r.accepted);
            ++frames;
        }
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BlockExchange)->Arg(4096)->Arg(16000);

constexpr size_t kUploadBytes = 4 * 1024 * 1024;
constexpr size_t kBlockDatagram = 1066 - 42;  // a block frame from byte 42 on
constexpr size_t kReplyDatagram = 64;

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "link_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// 发送's upload of a 4 MB offline file, connect to end command, over UDP
// loopback to the simulated card, keeping the card's record of unanswered
// sends before every send as 发送 does.
void BM_UdpUpload(benchmark::State& state) {
    App();
    cardsim::CardSimulator card({.storageKb = 8192, .recordFrames = false});
    cardsim::UdpCardServer server(card, "127.0.0.1", 0);
    QTemporaryDir dir;
    TransferPlan plan;
    plan.model = "QM-D";
    plan.mode = "脱机+单色";
    plan.linkType = "IP";
    plan.cardAddress = "127.0.0.1";
    plan.cardPort = server.Port();
    plan.password = card.Config().password;
    plan.dataFile = dir.filePath("显示屏0.bin").toStdString();
    std::ofstream(plan.dataFile, std::ios::binary) << std::string(kUploadBytes, '\x5A');
    int64_t blocks = 0;
    for (auto _ : state) {
        SendDataSetup setup;
        setup.plan = plan;
        setup.open = testsupport::OpenLoopbackTransferLink;
        setup.waitForData = [](const std::function<bool()>&) { return true; };
        setup.replyRecords = dir.filePath("run").toStdString();
        SendData thread(std::move(setup));
        thread.start();
        thread.wait();
        if (thread.Result().end != TransferEnd::Done) {
            state.SkipWithError(thread.Result().message.c_str());
            break;
        }
        blocks += thread.Result().blocks;
    }
    state.counters["blocks_per_second"] =
        benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UdpUpload)->Unit(benchmark::kMillisecond)->UseRealTime();

// A socket bound to a free loopback port; -1 when none.
int LoopbackSocket(sockaddr_in& address) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    return fd;
}

// How the bare exchange waits for a reply.
enum class BareWait : int64_t {
    Asleep = 0,  // one blocking read
    Polled = 1,  // as the upload's link: polled up to kQuickReply, then asleep
};

// Reads the reply to a datagram sent at `sent` the way `wait` says.
ssize_t ReadReply(int host, std::vector<char>& buffer, BareWait wait,
                  std::chrono::steady_clock::time_point sent) {
    if (wait == BareWait::Polled) {
        const auto until = sent + kQuickReply;
        do {
            const ssize_t got = ::recv(host, buffer.data(), buffer.size(), MSG_DONTWAIT);
            if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return got;
        } while (std::chrono::steady_clock::now() < until);
    }
    return ::recv(host, buffer.data(), buffer.size(), 0);
}

// A block-sized datagram and a short reply over loopback, nothing else,
// each reply waited for as the argument (BareWait) says.
void BM_BareLoopbackExchange(benchmark::State& state) {
    const auto wait = static_cast<BareWait>(state.range(0));
    sockaddr_in cardAddress{};
    sockaddr_in hostAddress{};
    const int card = LoopbackSocket(cardAddress);
    const int host = LoopbackSocket(hostAddress);
    if (card < 0 || host < 0) {
        state.SkipWithError("no loopback socket");
        return;
    }
    std::atomic<bool> stop{false};
    std::thread echo([&] {
        std::vector<char> buffer(2048);
        const std::vector<char> reply(kReplyDatagram, 'r');
        timeval wait{0, 100000};
        ::setsockopt(card, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        while (!stop) {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            if (::recvfrom(card, buffer.data(), buffer.size(), 0,
                           reinterpret_cast<sockaddr*>(&from), &length) > 0)
                ::sendto(card, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from),
                         length);
        }
    });
    const std::vector<char> block(kBlockDatagram, 'b');
    std::vector<char> buffer(2048);
    int64_t exchanges = 0;
    for (auto _ : state) {
        for (size_t k = 0; k < kUploadBytes / 1024; ++k) {
            ::sendto(host, block.data(), block.size(), 0,
                     reinterpret_cast<const sockaddr*>(&cardAddress), sizeof cardAddress);
            const auto sent = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(ReadReply(host, buffer, wait, sent));
            ++exchanges;
        }
    }
    stop = true;
    echo.join();
    ::close(card);
    ::close(host);
    state.counters["blocks_per_second"] =
        benchmark::Counter(static_cast<double>(exchanges), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareLoopbackExchange)
    ->ArgName("polled")
    ->Arg(static_cast<int64_t>(BareWait::Asleep))
    ->Arg(static_cast<int64_t>(BareWait::Polled))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
