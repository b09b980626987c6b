// `probe send --broadcast` by raw Ethernet, across a veth pair into a network
// namespace the test makes (root only; skipped with its reason elsewhere), to
// a card that loses both copies of one block's write on the wire. A raw
// 群发 sends each frame twice and reads no answer, so it can never tell: it
// says so, never done, and its writes are in the card's record as writes on
// their way. The same losses under a send to the card cost a try, and that
// send ends done with the whole file on the card.
#if defined(VORLENTA_PROBE) && defined(CARDSIM_PROGRAM)

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "../support/probe_send_lines.h"
#include "../support/process_wait.h"
#include "../support/qmd_project.h"
#include "../support/qt_app.h"
#include "../support/raw_upload.h"
#include "../support/veth_namespace.h"
#include "link/card_names.h"
#include "link/messages.h"
#include "link/reply_ledger.h"
#include "link/reply_record.h"

namespace {

constexpr char kCardMac[] = "02:11:22:33:44:78";
constexpr uint32_t kLostSector = 3846;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ProbeRawGroupSend, BothCopiesOfABlockLostAreNeverDoneAndItsWritesAreOnTheirWay) {
    testsupport::EnsureQtApp<QCoreApplication>();
    testsupport::VethNamespace veth("pr");
    if (const std::string why = veth.Create(); !why.empty()) GTEST_SKIP() << why;
    struct Case {
        bool broadcast;
        const char* result;
        const char* message;
    };
    for (const Case& c :
         {Case{true, "failed", cardlink::kSentUnconfirmed}, Case{false, "done", ""}}) {
        SCOPED_TRACE(c.broadcast ? "群发" : "发送");
        QTemporaryDir dir;
        const QString dump = dir.filePath("card.json");
        const QString work = dir.filePath("work");
        const QString project = dir.filePath("p.xml");
        core::Scrn screen = testsupport::QmdScreen();
        screen.TS = "MAC";
        screen.BD = kCardMac;
        screen.TSMM = "888888";
        ASSERT_TRUE(testsupport::WriteQmdProject(project.toStdString(), std::move(screen), 4));

        const QString lost = QString::number(kLostSector);
        QProcess card;
        ASSERT_TRUE(testsupport::StartCardInNamespace(
            card, veth, CARDSIM_PROGRAM,
            {"--mac", kCardMac, "--drop-block", lost, "--drop-block", lost, "--dump", dump}))
            << card.readAllStandardError().toStdString();
        QStringList send = {"send", project, "--adapter", veth.hostEnd, "--work", work};
        if (c.broadcast) send << "--broadcast";
        QProcess probe;
        probe.start(VORLENTA_PROBE, send);
        const QJsonObject result = testsupport::ProbeSendResult(probe);
        EXPECT_EQ(result["result"].toString().toStdString(), c.result);
        EXPECT_EQ(result["message"].toString().toStdString(), c.message);
        EXPECT_EQ(probe.exitCode(), c.broadcast ? 1 : 0);

        const testsupport::CardStorage storage = testsupport::EndCardAndReadStorage(card, dump);
        ASSERT_TRUE(storage.ended);
        std::ifstream in((work + "/data/显示屏0.bin").toStdString(), std::ios::binary);
        const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
        ASSERT_GT(file.size(), (kLostSector + 2 - 3840) * 512) << "the file reaches the block";
        EXPECT_EQ(storage.first, 3840);
        ASSERT_GE(storage.bytes.size(), file.size());
        // Every sector but the lost block's holds the file; a send to the
        // card wrote the lost block again.
        for (uint32_t k = 0; k < file.size() / 512; ++k) {
            if (c.broadcast && (k == kLostSector - 3840 || k == kLostSector - 3839)) continue;
            EXPECT_TRUE(std::equal(file.begin() + k * 512, file.begin() + (k + 1) * 512,
                                   storage.bytes.begin() + k * 512))
                << "sector " << 3840 + k;
        }
        if (!c.broadcast) continue;
        // The 群发's record holds its writes, the lost one's too, for their 30 s.
        const std::string text =
            ReadAll(cardlink::ReplyRecordFile((work + "/run").toStdString(), cardlink::kEveryCard)
                        .string());
        const auto record = cardlink::ParseReplyRecord(text, cardlink::kLateReplyLimit);
        ASSERT_TRUE(record) << text;
        const bool reaches = std::any_of(
            record->writes.begin(), record->writes.end(),
            [](const cardlink::ReplyRecord::Write& w) {
                return w.address == cardlink::ReplyLedger::kAnyAddress ||
                       (w.address <= kLostSector && kLostSector <= w.last.value_or(w.address));
            });
        EXPECT_TRUE(reaches) << text;
    }
}

}  // namespace

#endif
