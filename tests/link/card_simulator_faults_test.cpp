// The simulated card's fault timing (from the K-th request, only one command
// code), its settings-write failures, its developer answers and the state dump
// that checks outside the program read.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "cardsim/card_dump.h"
#include "cardsim/card_simulator.h"
#include "link/command_frame.h"
#include "platform/gbk.h"

namespace {

using cardlink::Command;

class CardFaults : public testing::Test {
  protected:
    // Sends one command and returns the answers' texts (GBK decoded, cut at
    // the first zero); an empty list when the card stayed silent.
    std::vector<std::string> Send(cardsim::CardSimulator& card, Command code,
                                  std::vector<uint8_t> payload = {}, uint16_t a = 0,
                                  uint16_t b = 0) {
        // The frame goes to the simulator's own MAC, since the card ignores frames addressed to
        // another card; the source is a fixed local address.
        frame.SetAddresses(card.Config().mac, {0x02, 0, 0, 0, 0, 9});
        // Clearing first keeps bytes of an earlier, longer payload (such as a 1024-byte block) out
        // of a shorter one (such as the seven clock bytes).
        frame.ClearPayload();
        std::copy(payload.begin(), payload.end(), frame.Payload().begin());
        // Any payload is framed with length 1024, so a 512-byte settings block goes out followed
        // by 512 zeros left by the clear; no payload means length 0.
        frame.SetCommand(code, a, b, payload.empty() ? 0 : 1024);
        std::vector<std::string> texts;
        // Receive can return no answer (a silenced request) or several, and each one becomes one
        // text.
        for (const auto& answer : card.Receive(frame.ForCommand().Raw())) {
            std::string text;
            // The text starts at kReplyTextOffset and ends at the first zero byte or at the
            // frame's end.
            for (size_t i = cardlink::kReplyTextOffset; i < answer.frame.size(); ++i) {
                if (answer.frame[i] == 0) break;
                text += static_cast<char>(answer.frame[i]);
            }
            texts.push_back(platform::FromGbk(text));
        }
        return texts;
    }
    // One frame serves every Send of a test, which is why Send resets its addresses and payload
    // each time.
    cardlink::CommandFrame frame{32000};
};

// With fromRequest 3 and silent 1, requests one and two are answered, the third gets nothing and
// the fourth is answered again: silence covers `silent` requests counted from the K-th.
TEST_F(CardFaults, CountsStartAtTheKthRequest) {
    cardsim::CardSimulator card;
    card.SetFaults({.silent = 1, .fromRequest = 3});
    EXPECT_EQ(Send(card, Command::Connect).size(), 1u);
    EXPECT_EQ(Send(card, Command::OfflineMode).size(), 1u);
    EXPECT_TRUE(Send(card, Command::OfflineMode).empty());  // the third
    EXPECT_EQ(Send(card, Command::OfflineMode).size(), 1u);
}

TEST_F(CardFaults, OnlyCodeCountsThatCodesRequests) {
    cardsim::CardSimulator card;
    // With onlyCode 0x0A only OfflineMode requests are counted, so Connect neither moves the count
    // nor is silenced; the large silent count keeps the card quiet for OfflineMode from its second
    // request on.
    card.SetFaults({.silent = 100000, .fromRequest = 2, .onlyCode = 0x0A});
    EXPECT_EQ(Send(card, Command::Connect).size(), 1u);
    EXPECT_EQ(Send(card, Command::OfflineMode).size(), 1u);  // first 0A
    EXPECT_EQ(Send(card, Command::Connect).size(), 1u);      // another code
    EXPECT_TRUE(Send(card, Command::OfflineMode).empty());   // second 0A on
    EXPECT_TRUE(Send(card, Command::OfflineMode).empty());
    // Disconnect has another code, so it is answered in the middle of OfflineMode's silence.
    EXPECT_EQ(Send(card, Command::Disconnect).size(), 1u);
}

TEST_F(CardFaults, SettingsWriteFailsThenSucceedsAndKeepsNoFailedBlock) {
    cardsim::CardSimulator card;
    // Erase failures come first: with eraseFail 2 and writeFail 1, calls one and two fail at
    // erase, call three at write and call four succeeds.
    card.SetFaults({.writeFail = 1, .eraseFail = 2});
    const std::vector<uint8_t> block(512, 0x5A);
    EXPECT_EQ(Send(card, Command::WriteSettings, block), std::vector<std::string>{"擦flash失败"});
    EXPECT_EQ(Send(card, Command::WriteSettings, block), std::vector<std::string>{"擦flash失败"});
    // A failed erase leaves the stored block as it was, still zero here.
    EXPECT_EQ(card.SettingsBlock()[0], 0);
    EXPECT_EQ(Send(card, Command::WriteSettings, block), std::vector<std::string>{"写flash失败"});
    // A failed write also stores nothing.
    EXPECT_EQ(card.SettingsBlock()[0], 0);
    EXPECT_EQ(Send(card, Command::WriteSettings, block), std::vector<std::string>{"写flash成功"});
    EXPECT_EQ(card.SettingsBlock()[0], 0x5A);
}

TEST_F(CardFaults, DeveloperCardAnswersTheBufferTexts) {
    // A developer card answers Swap and SetClock with its buffer texts rather than the usual
    // replies.
    cardsim::CardSimulator card({.developer = true});
    EXPECT_EQ(Send(card, Command::Swap), std::vector<std::string>{"显示缓冲占低位"});
    EXPECT_EQ(Send(card, Command::SetClock), std::vector<std::string>{"网络缓冲占低位"});
    // No swap is counted, because the buffer text takes the place of the swap.
    EXPECT_EQ(card.Swaps(), 0);
}

TEST_F(CardFaults, DumpHoldsStorageFromSector3840AndTheCommands) {
    cardsim::CardSimulator card;
    Send(card, Command::Connect);
    Send(card, Command::OfflineMode);
    // One block at 3842-3843 leaves 3840-3841 unwritten (zeros in the dump).
    Send(card, Command::WriteBlock, std::vector<uint8_t>(1024, 0xAB), 3842, 0);
    Send(card, Command::SetClock, {0x1C, 0x04, 0x15, 0x0A, 0x05, 0x0C, 0x1A});
    Send(card, Command::Disconnect);
    const QJsonObject dump =
        QJsonDocument::fromJson(QByteArray::fromStdString(cardsim::CardStateJson(card))).object();
    EXPECT_EQ(dump["storage_first"].toInt(), 3840);
    const std::string storage = dump["storage"].toString().toStdString();
    // The storage spans sectors 3840 to 3843: 4 sectors × 512 bytes × 2 hex characters = 4096
    // characters.
    ASSERT_EQ(storage.size(), 4u * 512 * 2);
    // The first 2048 characters are sectors 3840 and 3841, 1024 zero bytes in hex.
    EXPECT_EQ(storage.substr(0, 2048), std::string(2048, '0'));
    // Bytes are written in lowercase hex, so 0xAB shows as "ab".
    EXPECT_EQ(storage.substr(2048, 4), "abab");
    // Only the sectors actually written are listed, not the zero-filled ones before them.
    EXPECT_EQ(dump["written"].toArray(), (QJsonArray{3842, 3843}));
    // Command codes in the order received: Connect 1, OfflineMode 10, WriteBlock 3, SetClock 5,
    // Disconnect 2.
    EXPECT_EQ(dump["commands"].toArray(), (QJsonArray{1, 10, 3, 5, 2}));
    // Disconnect leaves the mode that OfflineMode set.
    EXPECT_EQ(dump["mode"].toString(), "offline");
    // The clock is the seven sent bytes in lowercase hex.
    EXPECT_EQ(dump["clock"].toString(), "1c04150a050c1a");
    // 1024 hex characters hold the 512-byte settings block.
    EXPECT_EQ(dump["settings"].toString().size(), 1024);
    EXPECT_EQ(dump["mac_write"].toString(), "0000000000000000");
    // Neither flag is set, because UnitTestOn and EnableUart were never sent.
    EXPECT_FALSE(dump["unit_test"].toBool());
    EXPECT_FALSE(dump["uart"].toBool());
}

}  // namespace
