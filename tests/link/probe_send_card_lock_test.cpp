// Two `probe send` processes by raw Ethernet to one card, across a veth pair
// into a network namespace the test makes (root only; skipped with its reason
// elsewhere), the card's frames held back on the wire. The first holds the
// card (its first answer held by the card, the process then stopped); the
// second names the card in another spelling, or is a 群发 while the first
// sends to the card, or the other way round: it says the card is busy and
// sends nothing, and the card ends with the first's upload.
#if defined(VORLENTA_PROBE) && defined(CARDSIM_PROGRAM)

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>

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
#include "link/card_names.h"
#include "link/reply_record_keeper.h"
#include "platform/files/descriptor.h"

namespace {

constexpr char kCardMac[] = "02:AB:CD:EF:00:77";
constexpr char kOtherSpelling[] = "02-ab-cd-ef-00-77";

// Whether the common lock of the runtime folder `run` is there and free of a
// 群发 (`alone`) or of any transfer: the first has let go of the card.
// A lock file that is not there is free: no transfer has taken it yet.
bool CardsLockFree(const QString& run, bool alone) {
    const platform::Descriptor lock(::open(
        (run + "/" + cardlink::kCardsLockName).toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC));
    return !lock.valid() || ::flock(lock.get(), (alone ? LOCK_SH : LOCK_EX) | LOCK_NB) == 0;
}

// How a probe ended and what it printed, for a failure's message.
std::string Ending(QProcess& process) {
    return "exit status " + std::to_string(process.exitStatus()) + ", code " +
           std::to_string(process.exitCode()) + ", stderr: " +
           process.readAllStandardError().toStdString();
}

struct Sender {
    const char* card;  // the screen's bound card as its project spells it
    bool broadcast = false;
};

class ProbeSendCardLock : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QCoreApplication>();
        if (const std::string why = veth.Create(); !why.empty()) GTEST_SKIP() << why;
    }

    // The project of `sender` in `dir`, sent through the host's end with the
    // runtime folder of `work`.
    QStringList SendArguments(const QTemporaryDir& dir, const Sender& sender, const QString& work,
                              const QString& name) {
        const QString project = dir.filePath(name + ".xml");
        core::Scrn screen = testsupport::QmdScreen();
        screen.TS = "MAC";
        screen.BD = sender.card;
        screen.TSMM = "888888";
        // Enough programs that a 群发, which waits for no answer, still runs
        // (two copies of a block each 0.2 s) when the test stops it.
        EXPECT_TRUE(testsupport::WriteQmdProject(project.toStdString(), std::move(screen), 24));
        QStringList arguments = {"send", project, "--adapter", veth.hostEnd, "--work", work};
        if (sender.broadcast) arguments << "--broadcast";
        return arguments;
    }

    // The first holds the card while the second is sent; the second's last
    // line, and the card's storage once the first has ended.
    void SendWhileHeld(const Sender& first, const Sender& second, const std::string& busy) {
        QTemporaryDir dir;
        const QString work = dir.filePath("work");
        const QString dump = dir.filePath("card.json");
        QProcess card;
        ASSERT_TRUE(testsupport::StartCardInNamespace(
            card, veth, CARDSIM_PROGRAM,
            {"--mac", kCardMac, "--fault", "held=1", "--wire-delay-ms", "5", "--dump", dump}))
            << card.readAllStandardError().toStdString();

        QProcess holder;
        holder.start(VORLENTA_PROBE, SendArguments(dir, first, work, "first"));
        ASSERT_TRUE(testsupport::AwaitCardLine(card, "holding 1"))
            << holder.readAllStandardOutput().toStdString();
        // The first has its locks and waits for the card (or, a 群发, sends
        // without waiting): it stands still here, however long the second takes.
        ASSERT_EQ(::kill(static_cast<pid_t>(holder.processId()), SIGSTOP), 0);
        ASSERT_FALSE(CardsLockFree(work + "/run", first.broadcast))
            << "the first has no lock or ended before it was stopped";

        QProcess refused;
        refused.start(VORLENTA_PROBE, SendArguments(dir, second, work, "second"));
        const QJsonObject said = testsupport::ProbeSendResult(refused);
        EXPECT_EQ(refused.exitCode(), 1);
        EXPECT_EQ(said["result"].toString(), "failed");
        EXPECT_EQ(said["message"].toString().toStdString(), busy);
        EXPECT_EQ(said["sectors_sent"].toInt(), 0) << Ending(refused);

        card.write("release\n");
        ASSERT_TRUE(testsupport::WaitForWritten(card, "the card"));
        ASSERT_EQ(::kill(static_cast<pid_t>(holder.processId()), SIGCONT), 0);
        const QJsonObject done = testsupport::ProbeSendResult(holder);
        // A raw 群发 reads no answer: it confirms nothing, so it is never done.
        if (first.broadcast) {
            EXPECT_EQ(done["result"].toString(), "failed") << Ending(holder);
            EXPECT_TRUE(done["message"].toString().startsWith(QString::fromUtf8("已发送，未确认")))
                << done["message"].toString().toStdString();
        } else {
            EXPECT_EQ(done["result"].toString(), "done")
                << done["message"].toString().toStdString() << "; " << Ending(holder);
        }

        const testsupport::CardStorage storage =
            testsupport::EndCardAndReadStorage(card, dump);
        ASSERT_TRUE(storage.ended);
        std::ifstream in((work + "/data/显示屏0.bin").toStdString(), std::ios::binary);
        const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
        ASSERT_FALSE(file.empty());
        ASSERT_GE(storage.bytes.size(), file.size());
        EXPECT_TRUE(std::equal(file.begin(), file.end(), storage.bytes.begin()))
            << "the card holds the first's upload";
    }

    testsupport::VethNamespace veth{"cl"};
};

TEST_F(ProbeSendCardLock, TheCardInAnotherSpellingIsBusy) {
    SendWhileHeld({kCardMac}, {kOtherSpelling}, cardlink::CardBusy(kCardMac));
}

TEST_F(ProbeSendCardLock, AGroupSendAndASendToTheCardExcludeEachOther) {
    SendWhileHeld({kOtherSpelling}, {kCardMac, true}, cardlink::CardBusy(cardlink::kEveryCard));
    SendWhileHeld({kCardMac, true}, {kOtherSpelling}, cardlink::CardBusyWithGroupSend(kCardMac));
}

}  // namespace

#endif
