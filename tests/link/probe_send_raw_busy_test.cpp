// Two `probe send` processes by raw Ethernet to one card, across a veth pair
// into a network namespace the test makes (root only; skipped with its reason
// elsewhere). Raw Ethernet has no port to lock: the card's record of
// unanswered sends is its lock. While the first holds it the second says the
// card is busy, sends nothing and leaves the first's record as it is.
#if defined(VORLENTA_PROBE) && defined(CARDSIM_PROGRAM)

#include <gtest/gtest.h>
#include <signal.h>

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>
#include <fstream>
#include <iterator>

#include "../support/probe_send_lines.h"
#include "../support/process_wait.h"
#include "../support/qmd_project.h"
#include "../support/qt_app.h"
#include "../support/raw_upload.h"
#include "../support/veth_namespace.h"
#include "link/reply_record.h"
#include "link/reply_record_keeper.h"

namespace {

constexpr char kCardMac[] = "02:11:22:33:44:77";

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ProbeSendRawBusy, ASecondProcessSaysTheCardIsBusyAndLeavesTheFirstsRecord) {
    testsupport::EnsureQtApp<QCoreApplication>();
    testsupport::VethNamespace veth("pb");
    if (const std::string why = veth.Create(); !why.empty()) GTEST_SKIP() << why;

    QTemporaryDir dir;
    const QString dump = dir.filePath("card.json");
    const QString work = dir.filePath("work");
    const QString project = dir.filePath("p.xml");
    core::Scrn screen = testsupport::QmdScreen();
    screen.TS = "MAC";
    screen.BD = kCardMac;
    screen.TSMM = "888888";
    ASSERT_TRUE(testsupport::WriteQmdProject(project.toStdString(), std::move(screen), 4));
    const QStringList send = {"send", project, "--adapter", veth.hostEnd, "--work", work};
    const std::string record =
        cardlink::ReplyRecordFile((work + "/run").toStdString(), kCardMac).string();

    // The card holds its answer to the first request until told.
    QProcess card;
    ASSERT_TRUE(testsupport::StartCardInNamespace(
        card, veth, CARDSIM_PROGRAM, {"--mac", kCardMac, "--fault", "held=1", "--dump", dump}))
        << card.readAllStandardError().toStdString();

    QProcess first;
    first.start(VORLENTA_PROBE, send);
    ASSERT_TRUE(testsupport::AwaitCardLine(card, "holding 1"))
        << first.readAllStandardOutput().toStdString();
    // The first has its record and waits for the card: it stands still here,
    // however long the second takes.
    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGSTOP), 0);
    const std::string kept = ReadAll(record);
    EXPECT_FALSE(kept.empty());

    QProcess second;
    second.start(VORLENTA_PROBE, send);
    const QJsonObject refused = testsupport::ProbeSendResult(second);
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(refused["result"].toString(), "failed");
    EXPECT_EQ(refused["message"].toString().toStdString(), cardlink::CardBusy(kCardMac));
    EXPECT_EQ(refused["sectors_sent"].toInt(), 0);
    EXPECT_EQ(ReadAll(record), kept) << "the first's record stays as it was";

    // The held answer goes out, and the first goes on.
    card.write("release\n");
    ASSERT_TRUE(testsupport::WaitForWritten(card, "the card"));
    ASSERT_EQ(::kill(static_cast<pid_t>(first.processId()), SIGCONT), 0);
    const QJsonObject done = testsupport::ProbeSendResult(first);
    EXPECT_EQ(done["result"].toString(), "done") << done["message"].toString().toStdString();

    const testsupport::CardStorage storage = testsupport::EndCardAndReadStorage(card, dump);
    ASSERT_TRUE(storage.ended);
    std::ifstream in((work + "/data/显示屏0.bin").toStdString(), std::ios::binary);
    const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(storage.first, 3840);
    ASSERT_GE(storage.bytes.size(), file.size());
    EXPECT_TRUE(std::equal(file.begin(), file.end(), storage.bytes.begin()))
        << "the card holds the first's upload";
}

}  // namespace

#endif
