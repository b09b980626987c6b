// The raw Ethernet link: adapter matching and open parameters, and a real
// exchange with the simulated card on a veth pair whose far end lies in a
// network namespace the test creates and removes.
#include "link/raw_ethernet_link.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QProcess>
#include <QStringList>
#include <chrono>

#include "../support/process_wait.h"
#include "../support/veth_namespace.h"
#include "link/exchange.h"
#include "platform/pcap_api.h"

namespace cardlink {
namespace {

using namespace std::chrono_literals;

// The lo0 reader returns no MAC, so that adapter is skipped. eth1 and eth2 share one MAC, and the
// expected eth1 shows that the first match in list order wins, not the last.
TEST(MatchAdapter, TakesTheFirstAdapterWhoseMacIsTheBoundText) {
    const std::vector<platform::Adapter> adapters = {
        {"lo0", "", {}}, {"eth0", "", {}}, {"eth1", "", {}}, {"eth2", "", {}}};
    const AdapterMacReader macOf = [](const std::string& device) -> std::optional<MacAddress> {
        if (device == "eth0") return MacAddress{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
        if (device == "eth1" || device == "eth2")
            return MacAddress{0, 0x11, 0x22, 0x33, 0x44, 0x55};
        return std::nullopt;
    };
    // The bound text uses dashes here, while the reader gives bytes, so the match is on parsed
    // values and not on text form.
    const auto match = MatchAdapter(adapters, "00-11-22-33-44-55", macOf);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->device, "eth1");
    EXPECT_EQ(match->mac, (MacAddress{0, 0x11, 0x22, 0x33, 0x44, 0x55}));
    // The local MAC is read as every MAC is: any case, any one separator,
    // none, blanks around; a text that names no MAC matches no adapter.
    for (const char* eth0 : {"0a:0b:0c:0d:0e:0f", "0A0B0C0D0E0F", " 0a-0B-0c-0D-0e-0F "}) {
        const auto lower = MatchAdapter(adapters, eth0, macOf);
        ASSERT_TRUE(lower.has_value()) << eth0;
        EXPECT_EQ(lower->device, "eth0") << eth0;
    }
    // Each text that fails names no full MAC: five groups, single-digit groups, or nothing at all.
    // The last case shows that an empty adapter list yields no match even for a valid MAC.
    EXPECT_FALSE(MatchAdapter(adapters, "0A:0B:0C:0D:0E", macOf).has_value());
    EXPECT_FALSE(MatchAdapter(adapters, "A:B:C:D:E:F", macOf).has_value());
    EXPECT_FALSE(MatchAdapter(adapters, "", macOf).has_value());
    EXPECT_FALSE(MatchAdapter({}, "0A:0B:0C:0D:0E:0F", macOf).has_value());
}

// The table pins each exchange kind to its exact open parameters. Transfer and FrameLink share one
// set, and the rest differ only in the first and third fields, so changing one kind's parameters
// must not move another's.
TEST(OpenParameters, FollowTheExchange) {
    EXPECT_EQ(OpenParametersFor(RawExchange::Transfer), (RawOpenParameters{65535, 0x18, -1}));
    EXPECT_EQ(OpenParametersFor(RawExchange::FrameLink), (RawOpenParameters{65535, 0x18, -1}));
    EXPECT_EQ(OpenParametersFor(RawExchange::Discovery), (RawOpenParameters{100, 8, 10}));
    EXPECT_EQ(OpenParametersFor(RawExchange::Settings), (RawOpenParameters{1000, 8, -1}));
    EXPECT_EQ(OpenParametersFor(RawExchange::Clock), (RawOpenParameters{100, 8, 500}));
    EXPECT_EQ(OpenParametersFor(RawExchange::TimedMaintenance), (RawOpenParameters{100, 8, 200}));
    EXPECT_EQ(OpenParametersFor(RawExchange::PolledMaintenance), (RawOpenParameters{100, 8, -1}));
    EXPECT_EQ(OpenParametersFor(RawExchange::DeveloperFrame), (RawOpenParameters{100, 8, 1000}));
}

// A namespace holding one end of a veth pair, the simulated card serving it.
class VethCard : public testing::Test {
  protected:
    // The test is skipped, not failed, when libpcap cannot be bound or the veth pair cannot be
    // made; Create returns a non-empty reason in that case. The host end's MAC must be readable,
    // because the link is opened on it.
    void SetUp() override {
        pcap = platform::PcapApi::Bind();
        if (!pcap.Loaded()) GTEST_SKIP() << "libpcap not available: " << pcap.Error();
        if (const std::string why = veth.Create(); !why.empty()) GTEST_SKIP() << why;
        const auto mac = platform::AdapterMac(veth.hostEnd.toStdString());
        ASSERT_TRUE(mac.has_value());
        adapter = {veth.hostEnd.toStdString(), *mac};
    }

    // Starts a simulated card with the given MAC inside the namespace; done
    // once it listens.
    ::testing::AssertionResult Launch(QProcess& process, const MacAddress& mac,
                                      const QStringList& options) {
        // The simulator runs through `ip netns exec`, so it sits in the namespace on the card end
        // of the pair; the caller's options go after the fixed arguments.
        process.setProgram("ip");
        process.setArguments(QStringList{"netns", "exec", veth.ns, CARDSIM_PROGRAM, "--raw",
                                         veth.cardEnd, "--mac",
                                         QString::fromStdString(MacToText(mac))} +
                             options);
        process.start();
        // Launch succeeds only after the simulator prints a line starting with "ready", so no
        // frame is sent before it listens.
        return WaitForLine("ready", process);
    }

    // Starts the simulated card inside the namespace and opens the host's link.
    void StartCard(const QStringList& options = {}) {
        // The simulator's stderr is printed when the launch fails.
        ASSERT_TRUE(Launch(card, kCard, options)) << card.readAllStandardError().toStdString();
        std::string error;
        link =
            RawEthernetLink::Open(pcap, adapter, OpenParametersFor(RawExchange::Transfer), &error);
        ASSERT_TRUE(link) << error;
        // Telling the link which card is expected is what lets it count and drop answers from
        // other MACs, as the foreign tests check.
        link->ExpectCard(kCard);
        frame.SetAddresses(kCard, link->LocalMac());
    }

    // The default of 11 sends with a 1000 polled wait matches the connect exchange in the first
    // test.
    ExchangeResult Exchange(Command code, Reply expected, int sends = 11) {
        frame.SetCommand(code);
        return SendUntilReply(*link, frame.ForCommand(), std::array{expected},
                              PollPolicy::Polled(1000), sends);
    }

    static void Stop(QProcess& process) {
        // A process that was never started (otherCard in most tests) is skipped here.
        if (process.state() == QProcess::NotRunning) return;
        process.closeWriteChannel();  // the simulator stops when its input closes
        // When closing input does not stop the simulator within 2 s, it is killed and waited for
        // once more.
        if (!process.waitForFinished(2000)) {
            process.kill();
            process.waitForFinished(2000);
        }
    }

    void TearDown() override {
        Stop(card);
        Stop(otherCard);
    }

    // Reads a simulator's output until a line starts with prefix.
    ::testing::AssertionResult WaitForLine(const std::string& prefix) {
        return WaitForLine(prefix, card);
    }
    ::testing::AssertionResult WaitForLine(const std::string& prefix, QProcess& process) {
        // Lines already buffered are used first, then more output is awaited. Lines read before
        // the prefix are used up, but the card's lines are kept in `lines`, so later checks can
        // still see every "rx" line.
        for (;;) {
            while (process.canReadLine()) {
                const std::string line = process.readLine().trimmed().toStdString();
                // The check is by object identity, so otherCard's output is read and thrown away.
                if (&process == &card) lines.push_back(line);
                if (line.rfind(prefix, 0) == 0) return ::testing::AssertionSuccess();
            }
            // A failed wait for more output ends the loop, and that failure is returned with the
            // text naming the awaited prefix.
            if (auto more = testsupport::WaitForLine(process, "the card to say \"" + prefix + "\"");
                !more)
                return more;
        }
    }

    static constexpr MacAddress kCard{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    platform::PcapApi pcap;
    testsupport::VethNamespace veth{"rl"};  // removed with the fixture, after a skip too
    QProcess card;
    QProcess otherCard;
    MatchedAdapter adapter;
    std::unique_ptr<RawEthernetLink> link;
    CommandFrame frame;
    std::vector<std::string> lines;
};

TEST_F(VethCard, ConnectsWritesABlockSwapsAndEnds) {
    // A one-adapter list with no reader given: the host end must match its own MAC written as
    // text.
    const std::vector<platform::Adapter> adapters = {{adapter.device, "", {}}};
    const auto match = MatchAdapter(adapters, MacToText(adapter.mac));
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->device, adapter.device);
    StartCard();
    // The filter is expected to be in place once the link is open with an expected card.
    EXPECT_TRUE(link->FilterSet());

    // Both answers end the wait, so a refusal would be seen rather than retried; the check below
    // then requires Connected.
    const Reply connect[] = {Reply::Connected, Reply::ConnectRefused};
    frame.SetCommand(Command::Connect);
    const ExchangeResult connected =
        SendUntilReply(*link, frame.ForCommand(), connect, PollPolicy::Polled(1000), 11);
    ASSERT_TRUE(connected.accepted);
    EXPECT_EQ(connected.reply->from.mac, kCard);
    EXPECT_TRUE(ReplyMatches(connected.reply->bytes, Reply::Connected));

    EXPECT_TRUE(Exchange(Command::SyncMode, Reply::SyncMode).accepted);
    // The block is sent with a spin policy and up to 101 sends, unlike the polled commands.
    frame.SetCommand(Command::WriteBlock, 0, 0, 1024);
    EXPECT_TRUE(SendUntilReply(*link, BlockToSend(frame.Bytes().first(kFullFrameSize)),
                               std::array{Reply::SramWritten}, PollPolicy::Spin(60000), 101)
                    .accepted);
    EXPECT_TRUE(Exchange(Command::Swap, Reply::Swapped).accepted);
    EXPECT_TRUE(Exchange(Command::Disconnect, Reply::Disconnected).accepted);

    // The card saw each frame once, at its full length.
    ASSERT_TRUE(WaitForLine("rx 02"));
    std::vector<std::string> received;
    for (const auto& line : lines)
        if (line.rfind("rx ", 0) == 0) received.push_back(line);
    // One entry per command in send order means no command needed a second send; a retry would add
    // a duplicate line.
    EXPECT_EQ(received, (std::vector<std::string>{"rx 01 50", "rx 09 50", "rx 03 1074", "rx 04 60",
                                                  "rx 02 50"}));
}

TEST_F(VethCard, AnAnswerFromAnotherCardIsRefused) {
    // With this fault the first answer comes from a foreign MAC. The two sends and the one foreign
    // drop show it was refused, and the second send got the real answer.
    StartCard({"--fault", "foreign=1"});
    frame.SetCommand(Command::Connect);
    const ExchangeResult connect = SendUntilReply(
        *link, frame.ForCommand(), std::array{Reply::Connected}, PollPolicy::Polled(100), 3);
    EXPECT_TRUE(connect.accepted);
    EXPECT_EQ(connect.sends, 2);
    EXPECT_EQ(link->Counters().foreignDropped, 1);
}

TEST_F(VethCard, AnotherCardsFrameDoesNotEndTheWaitForTheCard) {
    // A second card on the wire answers the broadcast at once; the card asked
    // answers 150 ms later, within the timed read.
    const MacAddress other{0x00, 0x11, 0x22, 0x33, 0x44, 0x66};
    ASSERT_TRUE(Launch(otherCard, other, {}));
    StartCard({"--fault", "late=1", "--late-ms", "150"});
    // Broadcast makes both simulators answer the connect.
    frame.SetAddresses(kBroadcastMac, link->LocalMac());
    frame.SetCommand(Command::Connect);
    // Only one send is allowed, so success means the early foreign frame was dropped and the same
    // timed read went on to the card's answer 150 ms later.
    const ExchangeResult r = SendUntilReply(*link, frame.ForCommand(), std::array{Reply::Connected},
                                            PollPolicy::Timed(1000ms), 1);
    EXPECT_TRUE(r.accepted);
    ASSERT_TRUE(r.reply.has_value());
    EXPECT_EQ(r.reply->from.mac, kCard);
    EXPECT_EQ(link->Counters().foreignDropped, 1);
}

TEST_F(VethCard, ALateAnswerIsDrainedBeforeTheNextTry) {
    // The card holds its answer until the first try gave up.
    StartCard({"--fault", "held=1"});
    frame.SetCommand(Command::Connect);
    // The 10 ms wait with a single send gives up before the held answer is let go.
    const ExchangeResult first = SendUntilReply(
        *link, frame.ForCommand(), std::array{Reply::Connected}, PollPolicy::Polled(10), 1);
    EXPECT_FALSE(first.accepted);
    // The simulator lets its held answer go on this input line; WaitForWritten makes sure the line
    // left the process's buffer.
    card.write("release\n");
    ASSERT_TRUE(testsupport::WaitForWritten(card, "the card"));
    // The wait for the late frame is bounded by what remains of the shared give-up deadline, not
    // by a fixed time.
    const auto left = testsupport::WaitsGiveUp().at - testsupport::WaitClock::now();
    ASSERT_TRUE(link->WaitReadable(std::chrono::duration_cast<std::chrono::milliseconds>(left)))
        << "the late answer arrives";
    // One send must succeed although a stale Connected answer is queued. The drained count of 1
    // shows the stale frame was thrown away before this try and not taken as its reply.
    const ExchangeResult second = Exchange(Command::Connect, Reply::Connected, 1);
    EXPECT_TRUE(second.accepted);
    EXPECT_EQ(link->Counters().drained, 1);
}

#ifdef VORLENTA_PROBE
// The window's discovery and settings commands, run by the probe through the
// host's end of the pair as they run through a real adapter.
TEST_F(VethCard, ProbeFindsTheCardAndReadsBackTheSettingsItWrote) {
    // The card must be running before the probe runs, and the probe finds it through the host end.
    StartCard();
    // args is taken by value, and the adapter arguments are appended to that copy before it is
    // also used in the failure text.
    const auto probe = [&](QStringList args) {
        QProcess process;
        process.start(VORLENTA_PROBE, args << "--adapter" << veth.hostEnd);
        const int status =
            testsupport::ExitCodeAtEnd(process, testsupport::CommandText("probe", args));
        return std::make_pair(status, process.readAllStandardOutput().toStdString());
    };
    // The settings are written from this fixture project, and the read-back IP below is checked
    // against it.
    const QString project = VORLENTA_FIXTURES "/cards/bound_screen.qm";
    const auto [found, discovery] = probe({"card", "discover"});
    EXPECT_EQ(found, 0) << discovery;
    // The discovery output must show the pair as the host end's MAC, then ">", then the card's
    // MAC.
    EXPECT_NE(discovery.find(MacToText(adapter.mac) + ">" + MacToText(kCard)), std::string::npos)
        << discovery;
    EXPECT_NE(discovery.find("只发现一个控制卡,已绑定"), std::string::npos);

    const auto [written, writeOut] = probe({"card", "settings-write", project, "0"});
    EXPECT_EQ(written, 0) << writeOut;
    const auto [read, readOut] = probe({"card", "settings-read", project, "0"});
    EXPECT_EQ(read, 0) << readOut;
    EXPECT_NE(readOut.find("\"IP\":\"192.168.1.253\""), std::string::npos) << readOut;
}
#endif  // VORLENTA_PROBE

}  // namespace
}  // namespace cardlink
