// The transfer's upload against the simulated card on the in-memory link:
// blocks and their card sectors, the group send, the tries and how every
// transfer ends with one result.
#include "link/offline_upload.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <numeric>

#include "cardsim/card_simulator.h"
#include "cardsim/fake_card.h"
#include "link/fake_link.h"
#include "link/messages.h"
#include "link/reply_table.h"

namespace cardlink {
namespace {

class OfflineUpload : public testing::Test {
  protected:
    OfflineUpload() {
        // Makes the simulator answer whatever the fake link sends, so each command the upload
        // writes shows up in card.ReceivedCommands() and its reply comes back through the same
        // link.
        cardsim::AttachToFakeLink(card, fake);
        // Replies must come from the card's own address; the "foreign sender" case below shows
        // that replies from another sender are not taken and the upload times out.
        fake.ExpectCard(card.Config().mac);
        frame.SetAddresses(card.Config().mac, fake.LocalMac());
        plan.model = "QM-B";
        plan.mode = "脱机+双色";
        plan.linkType = "MAC";
        plan.boundCard = "00:11:22:33:44:55";
        plan.password = "888888";
        // Only the path is set here; no file exists until WriteFile runs, which is why a bare
        // Run() ends with "文件不存在".
        plan.dataFile = dir.filePath("显示屏0.bin").toStdString();
    }
    // Fills the file with bytes counting up from 3 and wrapping past 255. Each 512-byte sector
    // then differs from its neighbours, so a sector stored at the wrong card sector fails the
    // comparison. The bytes are returned so the test can check them.
    std::vector<uint8_t> WriteFile(size_t size) {
        std::vector<uint8_t> bytes(size);
        std::iota(bytes.begin(), bytes.end(), uint8_t{3});
        std::ofstream(plan.dataFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
        return bytes;
    }
    // The stop check turns true once the card has received stopAfter commands; the default of -1
    // never stops. Waits are added to slept instead of taken, and every counted sector goes into
    // sectorsSent.
    TransferContext Context(TransferLink kind = TransferLink::Raw) {
        return {fake, frame, kind, plan.broadcast, [this] { return stopAfter >= 0 && card.ReceivedCommands().size() >= static_cast<size_t>(stopAfter); },
                [this](std::chrono::milliseconds ms) { slept += ms; }, &sectorsSent};
    }
    // Connects first and returns that result unless it is still Running; only then is the file
    // uploaded with the same context.
    TransferResult Run(TransferLink kind = TransferLink::Raw) {
        const TransferContext context = Context(kind);
        uint8_t connected = 0;
        TransferResult r = ConnectForTransfer(context, plan, connected);
        if (r.end != TransferEnd::Running) return r;
        return UploadOfflineFile(context, plan);
    }

    QTemporaryDir dir;
    cardsim::CardSimulator card;
    FakeLink fake;
    CommandFrame frame{32000};
    TransferPlan plan;
    std::atomic<int32_t> sectorsSent{0};
    std::chrono::milliseconds slept{0};
    int stopAfter = -1;
};

// 1536 bytes make three 512-byte sectors. A block holds two sectors, so this gives two blocks. The
// commands are connect (0x01), offline mode (0x0A), one 0x03 per block and the end (0x02). The
// last block is half full: its second sector, 3843, is stored as 512 zero bytes.
TEST_F(OfflineUpload, A1536ByteFileGoesToSectors3840AndOn) {
    const auto bytes = WriteFile(1536);
    const TransferResult r = Run();
    EXPECT_EQ(r.end, TransferEnd::Done);
    EXPECT_EQ(r.blocks, 2);
    EXPECT_EQ(sectorsSent, 3);  // the file's sectors: the short last block is one
    EXPECT_EQ(card.ReceivedCommands(), (std::vector<uint8_t>{0x01, 0x0A, 0x03, 0x03, 0x02}));
    for (uint32_t s = 0; s < 3; ++s) {
        const auto stored = card.Sector(3840 + s);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(std::equal(stored->begin(), stored->end(), bytes.begin() + 512 * s));
    }
    const auto padding = card.Sector(3843);
    ASSERT_TRUE(padding);
    EXPECT_EQ(std::count(padding->begin(), padding->end(), 0), 512);
    // Block k at card sector 3840 + 2k: A the low and B the high word.
    const auto& sent = fake.Sent();
    // sent[0] and sent[1] are the connect and offline-mode frames, so sent[2] and sent[3] carry
    // the blocks. Bytes 44 and 45 give each block's start sector: 3840 is 0x0F00, so byte 44 is
    // 0x00 and byte 45 is 0x0F.
    EXPECT_EQ(sent[2][44] | sent[2][45] << 8, 3840);
    EXPECT_EQ(sent[3][44] | sent[3][45] << 8, 3842);
}

// 3072 bytes make three blocks of two sectors each. Sent to the broadcast address with no card
// expected, every command except the end goes out twice. The sector count still reaches 6, because
// sectors are counted as sent without any reply.
TEST_F(OfflineUpload, GroupSendSendsEachStepTwiceAndTheEndOnce) {
    WriteFile(3072);
    plan.broadcast = true;
    frame.SetAddresses(kBroadcastMac, fake.LocalMac());
    fake.ExpectCard(std::nullopt);
    const TransferResult r = Run();
    // No answer was read: nothing is confirmed.
    EXPECT_EQ(r.end, TransferEnd::Unconfirmed);
    EXPECT_EQ(r.message, kSentUnconfirmed);
    EXPECT_EQ(card.ReceivedCommands(),
              (std::vector<uint8_t>{0x01, 0x01, 0x0A, 0x0A, 0x03, 0x03, 0x03, 0x03, 0x03, 0x03,
                                    0x02}));
    EXPECT_EQ(sectorsSent, 6);
    // The expected total is 800 ms, written as 100 ms × (1 + 1 + 3·2): the three blocks weigh two
    // each and the end adds nothing.
    EXPECT_EQ(slept, std::chrono::milliseconds(100 * (1 + 1 + 3 * 2)));
}

// Each case gets its own simulator and link, so faults cannot carry over. The fixture's frame and
// plan are reused, and the file is rewritten at the same path.
TEST_F(OfflineUpload, EveryEndIsOneResultAndNeverAFalseDone) {
    struct Case {
        const char* name;
        cardsim::Faults faults;
        TransferEnd end;
        std::string message;
        int sectorsSent;
    };
    const std::vector<Case> cases = {
        // Done: the file's 3 sectors, the short last block one.
        {"connect refused", {.refuseConnect = true}, TransferEnd::Done, "", 3},
        {"silent card", {.silent = 1000}, TransferEnd::Failed, "建立连接失败", 0},
        {"offline mode never confirmed", {.silent = 1000, .onlyCode = 0x0A}, TransferEnd::Failed,
         "通讯超时!", 0},
        {"second block never written", {.silent = 1000, .fromRequest = 2, .onlyCode = 0x03},
         TransferEnd::Failed, "通讯超时!", 2},
        {"wrong texts", {.wrongText = 1000, .fromRequest = 2}, TransferEnd::Failed, "通讯超时!", 0},
        {"foreign sender", {.foreignSender = 1000, .fromRequest = 3}, TransferEnd::Failed,
         "通讯超时!", 0},
        {"short replies", {.shortFrame = 1000, .fromRequest = 3}, TransferEnd::Failed, "通讯超时!",
         0},
        {"byte 43 wrong", {.wrongLengthByte = 1000, .fromRequest = 3}, TransferEnd::Done, "", 3},
    };
    for (const Case& c : cases) {
        cardsim::CardSimulator sim;
        FakeLink link;
        cardsim::AttachToFakeLink(sim, link);
        link.ExpectCard(sim.Config().mac);
        sim.SetFaults(c.faults);
        WriteFile(1536);
        std::atomic<int32_t> sent{0};
        // No stop check is given and waits are discarded, so each case runs straight through to
        // its end.
        const TransferContext context{link, frame, TransferLink::Raw, false, {}, [](auto) {}, &sent};
        uint8_t connected = 0;
        TransferResult r = ConnectForTransfer(context, plan, connected);
        if (r.end == TransferEnd::Running) r = UploadOfflineFile(context, plan);
        EXPECT_EQ(r.end, c.end) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
        EXPECT_EQ(sent, c.sectorsSent) << c.name;
    }
}

TEST_F(OfflineUpload, AStopWhileABlockIsRetriedEndsStoppedWithoutTheEndCommand) {
    WriteFile(1536);
    // Only the block writes go unanswered: connect and offline mode succeed, then the first 0x03
    // is tried again.
    card.SetFaults({.silent = 1000, .onlyCode = 0x03});
    // Connect, 0x0A and two 0x03 make the four commands that turn the stop check true.
    stopAfter = 4;  // once the block went out twice
    const TransferResult r = Run();
    EXPECT_EQ(r.end, TransferEnd::Stopped);
    const auto codes = card.ReceivedCommands();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x02), 0);
    EXPECT_EQ(sectorsSent, 0);
}

TEST_F(OfflineUpload, MissingFileAndSerialAndModelRules) {
    // No WriteFile has been called yet, so the data file is missing.
    EXPECT_EQ(Run().message, "文件不存在");
    uint8_t connected = 1;
    // A serial link cannot connect here. The call sets connected back from 1 to 0 as well as
    // failing.
    const TransferResult serial = ConnectForTransfer(Context(TransferLink::Serial), plan, connected);
    EXPECT_EQ(serial.end, TransferEnd::Failed);
    EXPECT_EQ(serial.message, "建立连接失败");
    EXPECT_EQ(connected, 0);

    TransferPlan p;
    p.model = "QM-X";
    // The model QM-X gives a serial link even though linkType is empty. For QM-2A-6432 the link
    // depends on linkType: MAC gives Raw and KNW gives UDP.
    EXPECT_EQ(LinkOf(p), TransferLink::Serial);
    p.model = "QM-2A-6432";
    p.linkType = "MAC";
    EXPECT_EQ(LinkOf(p), TransferLink::Raw);
    p.linkType = "KNW";
    EXPECT_EQ(LinkOf(p), TransferLink::Udp);
}

// The password reply carries no command number. Over UDP the query takes a
// password reply that comes after it went out; one that came while no query
// was open shows such replies come unasked, and then none proves the query.
TEST(PasswordQuery, APasswordReplyThatCameUnaskedProvesNothing) {
    struct Case {
        const char* name;
        bool passwordForTheConnect;  // the card answers the connect with its password
        int passwordLateReads;       // the query's answer comes this many reads late
        TransferEnd end;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"answered in turn", false, 0, TransferEnd::Running, ""},
        {"the query's own answer late", false, 3, TransferEnd::Running, ""},
        {"a password for the connect", true, 0, TransferEnd::Failed, kRepliesRepeated},
    };
    const MacAddress card{0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    for (const Case& c : cases) {
        FakeLink link;
        link.ExpectCard(card);
        link.SetResponder([&](std::span<const uint8_t> raw, FakeLink& l) {
            // Each reply is kReplyTextOffset zero bytes with the card's address copied in at
            // offset 6, followed by either the connected text or the password bytes.
            std::vector<uint8_t> reply(kReplyTextOffset, 0);
            std::copy(card.begin(), card.end(), reply.begin() + 6);
            const bool connect = raw[kCommandOffset] == 0x01;
            if (connect && !c.passwordForTheConnect) {
                const std::string& text = ReplyGbk(Reply::Connected);
                reply.insert(reply.end(), text.begin(), text.end());
            } else {
                const auto password = PasswordBytes("888888");
                reply.insert(reply.end(), password.begin(), password.end());
            }
            // A connect reply is never held back; only the password reply can arrive
            // passwordLateReads reads later.
            l.Deliver(reply, card, connect ? 0 : c.passwordLateReads);
        });
        CommandFrame frame(32000);
        frame.SetAddresses(card, link.LocalMac());
        TransferPlan plan;
        plan.password = "888888";
        const TransferContext context{link, frame, TransferLink::Udp, true, {}, [](auto) {},
                                      nullptr};
        uint8_t connected = 0;
        const TransferResult r = ConnectForTransfer(context, plan, connected);
        EXPECT_EQ(r.end, c.end) << c.name;
        EXPECT_EQ(r.message, c.message) << c.name;
    }
}

TEST(TransferPlanRules, MacTextsAndRefusedManufacturers) {
    EXPECT_TRUE(IsMacText("00:11:22:33:44:55"));
    // Hyphens are accepted as well as colons, and hex digits in either case.
    EXPECT_TRUE(IsMacText("0a-0B-0c-0D-0e-0F"));
    EXPECT_FALSE(IsMacText(""));
    EXPECT_FALSE(IsMacText("00:11:22:33:44"));
    EXPECT_FALSE(IsMacText("00:11:22:33:44:5G"));
    // Six groups are not enough on their own: a four-digit group with a trailing separator is
    // rejected.
    EXPECT_FALSE(IsMacText("0011:22:33:44:55:"));
    // The refused list holds address prefixes, matched regardless of letter case.
    EXPECT_TRUE(IsRefusedManufacturer("00:1A:2B:33:44:55", {"00:1a:2b"}));
    // An empty prefix in the list does not refuse every address.
    EXPECT_FALSE(IsRefusedManufacturer("00:1A:2C:33:44:55", {"00:1A:2B", ""}));
    EXPECT_FALSE(IsRefusedManufacturer("00:1A:2B:33:44:55", {}));
}

}  // namespace
}  // namespace cardlink
