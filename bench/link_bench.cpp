// The exchange loop over the in-memory link with a card that answers at
// once: what the link code itself costs per frame.
#include <benchmark/benchmark.h>

#include <numeric>

#include "cardsim/card_simulator.h"
#include "cardsim/fake_card.h"
#include "link/exchange.h"
#include "link/fake_link.h"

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

}  // namespace
