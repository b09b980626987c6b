// The exchange loop over the in-memory link with a card that answers at
// once: what the link code itself costs per frame. Beside it a whole 4 MB
// upload by the transfer thread to the simulated card over UDP loopback, and
// a bare loopback exchange (a datagram and its reply, none of the program's
// code) as the ceiling that upload is measured against. The bare exchange
// waits for each reply in two ways: asleep in the read, and as the upload's
// link waits for a card that answers quickly (polled for up to kQuickReply
// after the send, then asleep). Only the second waits as the upload does: the
// upload's own cost is its time over that one's. The upload's benchmark runs
// both bare exchanges between its uploads and reports its time over each, so
// that a load that comes and goes weighs on all three alike.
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
#include <variant>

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
constexpr size_t kUploadBlocks = kUploadBytes / 1024;
constexpr size_t kBlockDatagram = 1066 - 42;  // a block frame from byte 42 on
constexpr size_t kReplyDatagram = 64;

QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "link_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

using Seconds = std::chrono::duration<double>;

// 发送's upload of a 4 MB offline file, connect to end command, over UDP
// loopback to the simulated card, keeping the card's record of unanswered
// sends as 发送 does (or, for comparison, keeping none).
class UdpUpload {
  public:
    explicit UdpUpload(bool keepRecord)
        : card_({.storageKb = 8192, .recordFrames = false}),
          server_(card_, "127.0.0.1", 0),
          keepRecord_(keepRecord) {
        App();
        plan_.model = "QM-D";
        plan_.mode = "脱机+单色";
        plan_.linkType = "IP";
        plan_.cardAddress = "127.0.0.1";
        plan_.cardPort = server_.Port();
        plan_.password = card_.Config().password;
        plan_.dataFile = dir_.filePath("显示屏0.bin").toStdString();
        std::ofstream(plan_.dataFile, std::ios::binary) << std::string(kUploadBytes, '\x5A');
    }

    // One whole upload: its time, or why it did not end done. Each finds
    // nothing of the one before on its way (a ledger and a record folder of
    // its own): a 发送 within 30 s of another to the card waits that out at its
    // end, which is the card's time, not the program's cost.
    std::variant<Seconds, std::string> Run() {
        SendDataSetup setup;
        setup.plan = plan_;
        setup.open = testsupport::OpenLoopbackTransferLink;
        setup.waitForData = [](const std::function<bool()>&) { return true; };
        setup.replies = std::make_shared<ReplyLedger>();
        if (keepRecord_)
            setup.replyRecords = dir_.filePath(QString("run%1").arg(++runs_)).toStdString();
        SendData thread(std::move(setup));
        const auto start = std::chrono::steady_clock::now();
        thread.start();
        thread.wait();
        const Seconds took = std::chrono::steady_clock::now() - start;
        if (thread.Result().end != TransferEnd::Done) return thread.Result().message;
        blocks_ += thread.Result().blocks;
        return took;
    }

    int64_t Blocks() const { return blocks_; }

  private:
    cardsim::CardSimulator card_;
    cardsim::UdpCardServer server_;
    QTemporaryDir dir_;
    TransferPlan plan_;
    bool keepRecord_;
    int64_t blocks_ = 0;
    int runs_ = 0;
};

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

// A block-sized datagram and a short reply over loopback, nothing else: an
// echo thread stands for the card.
class BareExchange {
  public:
    BareExchange() : card_(LoopbackSocket(cardAddress_)), host_(LoopbackSocket(hostAddress_)) {
        if (Ready()) echo_ = std::thread([this] { Echo(); });
    }
    ~BareExchange() {
        stop_ = true;
        if (echo_.joinable()) echo_.join();
        if (card_ >= 0) ::close(card_);
        if (host_ >= 0) ::close(host_);
    }
    BareExchange(const BareExchange&) = delete;
    BareExchange& operator=(const BareExchange&) = delete;

    bool Ready() const { return card_ >= 0 && host_ >= 0; }

    // As many exchanges as an upload has blocks, each reply waited for as
    // `wait` says.
    Seconds Run(BareWait wait) {
        const auto start = std::chrono::steady_clock::now();
        for (size_t k = 0; k < kUploadBlocks; ++k) {
            ::sendto(host_, block_.data(), block_.size(), 0,
                     reinterpret_cast<const sockaddr*>(&cardAddress_), sizeof cardAddress_);
            benchmark::DoNotOptimize(ReadReply(wait, std::chrono::steady_clock::now()));
        }
        return std::chrono::steady_clock::now() - start;
    }

  private:
    ssize_t ReadReply(BareWait wait, std::chrono::steady_clock::time_point sent) {
        if (wait == BareWait::Polled) {
            const auto until = sent + kQuickReply;
            do {
                const ssize_t got = ::recv(host_, buffer_.data(), buffer_.size(), MSG_DONTWAIT);
                if (got >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return got;
            } while (std::chrono::steady_clock::now() < until);
        }
        return ::recv(host_, buffer_.data(), buffer_.size(), 0);
    }

    void Echo() {
        std::vector<char> buffer(2048);
        const std::vector<char> reply(kReplyDatagram, 'r');
        timeval look{0, 100000};
        ::setsockopt(card_, SOL_SOCKET, SO_RCVTIMEO, &look, sizeof look);
        while (!stop_) {
            sockaddr_in from{};
            socklen_t length = sizeof from;
            if (::recvfrom(card_, buffer.data(), buffer.size(), 0,
                           reinterpret_cast<sockaddr*>(&from), &length) > 0)
                ::sendto(card_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from),
                         length);
        }
    }

    sockaddr_in cardAddress_{};
    sockaddr_in hostAddress_{};
    int card_;
    int host_;
    std::atomic<bool> stop_{false};
    std::thread echo_;
    const std::vector<char> block_ = std::vector<char>(kBlockDatagram, 'b');
    std::vector<char> buffer_ = std::vector<char>(2048);
};

// The upload (argument 1: keeping the record, 0: without it), and beside
// it, iteration by iteration so that both meet the same load, the bare
// exchange of as many blocks waiting both ways. The counters are the
// upload's time over each bare exchange's: over the polled one, the upload's
// own cost, since it waits as the upload does; over the asleep one, what the
// quick poll buys back of it.
void BM_UdpUpload(benchmark::State& state) {
    UdpUpload upload(state.range(0) != 0);
    BareExchange bare;
    if (!bare.Ready()) {
        state.SkipWithError("no loopback socket");
        return;
    }
    Seconds uploads{0};
    Seconds polled{0};
    Seconds asleep{0};
    for (auto _ : state) {
        const auto took = upload.Run();
        if (const auto* why = std::get_if<std::string>(&took)) {
            state.SkipWithError(why->c_str());
            return;
        }
        state.SetIterationTime(std::get<Seconds>(took).count());
        uploads += std::get<Seconds>(took);
        polled += bare.Run(BareWait::Polled);
        asleep += bare.Run(BareWait::Asleep);
    }
    state.counters["blocks_per_second"] =
        benchmark::Counter(static_cast<double>(upload.Blocks()) / std::max(uploads.count(), 1e-9));
    state.counters["over_bare_polled"] = uploads / std::max(polled, Seconds(1e-9));
    state.counters["over_bare_asleep"] = uploads / std::max(asleep, Seconds(1e-9));
}
BENCHMARK(BM_UdpUpload)
    ->ArgName("record")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// The bare exchange alone, waiting as the argument (BareWait) says.
void BM_BareLoopbackExchange(benchmark::State& state) {
    const auto wait = static_cast<BareWait>(state.range(0));
    BareExchange bare;
    if (!bare.Ready()) {
        state.SkipWithError("no loopback socket");
        return;
    }
    for (auto _ : state) state.SetIterationTime(bare.Run(wait).count());
    state.counters["blocks_per_second"] = benchmark::Counter(
        static_cast<double>(state.iterations() * kUploadBlocks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareLoopbackExchange)
    ->ArgName("polled")
    ->Arg(static_cast<int64_t>(BareWait::Asleep))
    ->Arg(static_cast<int64_t>(BareWait::Polled))
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace
