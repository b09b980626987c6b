// Two copies of the program share one data folder, where every build of a
// screen takes the same name ("data/显示屏0.bin"): each `probe send` uploads
// the bytes its own build made, whatever another build puts under that name
// while it connects, and leaves no file of its own behind.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <tuple>

#include "../support/delaying_relay.h"
#include "../support/probe_send_lines.h"
#include "../support/process_wait.h"
#include "../support/qmd_project.h"
#include "../support/qt_app.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The cards' addresses; each names the card's record of unanswered sends, so
// two cards at two addresses are two records, as for two copies of the program.
constexpr char kFirstCard[] = "127.0.0.2";
constexpr char kSecondCard[] = "127.0.0.3";

Bytes ReadFile(const QString& path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Whether the card holds exactly `file` from sector 3840 on, and nothing after it.
testing::AssertionResult HoldsExactly(const cardsim::CardSimulator& card, const Bytes& file) {
    const size_t sectors = file.size() / 512;
    for (size_t s = 0; s < sectors; ++s) {
        const auto sector = card.Sector(3840 + static_cast<uint32_t>(s));
        if (!sector || !std::equal(sector->begin(), sector->end(),
                                   file.begin() + static_cast<long>(s * 512)))
            return testing::AssertionFailure() << "sector " << 3840 + s << " is not the file's";
    }
    // A block is two sectors: one past an odd count is the block's padding.
    for (size_t s = sectors + sectors % 2; s < sectors + 8; ++s)
        if (card.Sector(3840 + static_cast<uint32_t>(s)))
            return testing::AssertionFailure() << "sector " << 3840 + s << " past the file";
    return testing::AssertionSuccess();
}

class ProbeSendOwnBuild : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QCoreApplication>();
        // Two projects whose first screens make files of one name and other bytes.
        ASSERT_TRUE(Write(first, 4, kFirstCard));
        ASSERT_TRUE(Write(second, 2, kSecondCard));
        firstBytes = Compiled(first, "first.bin");
        secondBytes = Compiled(second, "second.bin");
        ASSERT_FALSE(firstBytes.empty());
        ASSERT_FALSE(secondBytes.empty());
        ASSERT_NE(firstBytes, secondBytes);
    }

    // The screen's link is the one the probe gives it (its address is in the
    // file's header), so that `probe compile` builds what the send builds.
    static bool Write(const QString& path, int programs, const char* address) {
        core::Scrn screen = testsupport::QmdScreen();
        screen.TS = "IP";
        screen.IP = address;
        screen.TSMM = "888888";
        return testsupport::WriteQmdProject(path.toStdString(), std::move(screen), programs);
    }

    // The project's file as `probe compile` builds it, apart from the data folder.
    Bytes Compiled(const QString& project, const QString& name) const {
        QProcess compile;
        compile.start(VORLENTA_PROBE,
                      {"compile", project, dir.filePath(name), "--work", dir.filePath("compile")});
        EXPECT_EQ(testsupport::ExitCodeAtEnd(compile, "probe compile " + project.toStdString()), 0)
            << compile.readAllStandardError().toStdString();
        return ReadFile(dir.filePath(name));
    }

    static void Start(QProcess& process, const QString& project, const char* address, uint16_t port,
                      const QString& work) {
        process.start(VORLENTA_PROBE, {"send", project, "--udp",
                                       QString("%1:%2").arg(address).arg(port), "--work", work});
    }

    // What the data folder holds: the builds' one name, nothing of a build's own.
    QStringList DataFolder() const {
        return QDir(work + "/data")
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    const QString first = dir.filePath("first.xml");
    const QString second = dir.filePath("second.xml");
    const QString work = dir.filePath("work");
    Bytes firstBytes;
    Bytes secondBytes;
};

// The other copy's build takes the file's name while this send waits for the
// card's answer to its connect: the card gets this send's build all the same.
TEST_F(ProbeSendOwnBuild, TheUploadIsTheSendsOwnBuildWhateverTakesTheNameMeanwhile) {
    // The relay reaches the card on 127.0.0.1.
    const QString project = dir.filePath("relayed.xml");
    ASSERT_TRUE(Write(project, 4, "127.0.0.1"));
    const Bytes own = Compiled(project, "relayed.bin");
    ASSERT_FALSE(own.empty());
    ASSERT_NE(own, secondBytes);
    cardsim::CardSimulator card;
    cardsim::UdpCardServer server{card, "127.0.0.1", 0};
    auto held = std::make_shared<std::atomic<bool>>(false);
    auto replaced = std::make_shared<std::atomic<bool>>(false);
    testsupport::DelayingRelay::Rules rules;
    rules.holdReply = [held](std::span<const uint8_t>) {
        return held->exchange(true) ? std::chrono::milliseconds(0)
                                    : testsupport::DelayingRelay::kUntilReleased;
    };
    rules.release = [replaced](std::span<const uint8_t>) { return replaced->load(); };
    testsupport::DelayingRelay relay(server.Port(), rules);

    QProcess send;
    Start(send, project, "127.0.0.1", relay.Port(), work);
    // Its build is done once it talks to the card.
    EXPECT_TRUE(testsupport::WaitFor("the send to talk to the card", [&] {
        return relay.HeldUntilReleased() >= 1 || send.waitForFinished(5) ||
               send.state() == QProcess::NotRunning;
    }));
    ASSERT_EQ(send.state(), QProcess::Running) << send.readAllStandardOutput().toStdString();
    const QString name = work + "/data/显示屏0.bin";
    EXPECT_EQ(ReadFile(name), own);
    // The other build's file takes the name as its build ends.
    ASSERT_TRUE(QFile::copy(dir.filePath("second.bin"), work + "/data/other"));
    ASSERT_EQ(std::rename((work + "/data/other").toUtf8().constData(), name.toUtf8().constData()),
              0);
    *replaced = true;

    const QJsonObject end = testsupport::ProbeSendResult(send);
    ASSERT_EQ(end["result"].toString(), "done") << end["message"].toString().toStdString();
    EXPECT_EQ(end["blocks"].toInt(), static_cast<int>((own.size() + 1023) / 1024));
    EXPECT_TRUE(HoldsExactly(card, own));
    EXPECT_EQ(DataFolder(), QStringList{"显示屏0.bin"});
    EXPECT_EQ(ReadFile(name), secondBytes);
}

// Two sends at once from one data folder, to two cards: each card holds its
// own project, or the send says why not; no file of a build is left over.
TEST_F(ProbeSendOwnBuild, TwoSendsAtOnceEachDeliverTheirOwnProject) {
    constexpr int kRounds = 6;
    int done = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        QDir(work + "/data").removeRecursively();
        cardsim::CardSimulator firstCard;
        cardsim::CardSimulator secondCard;
        cardsim::UdpCardServer firstServer{firstCard, kFirstCard, 0};
        cardsim::UdpCardServer secondServer{secondCard, kSecondCard, 0};
        QProcess firstSend;
        QProcess secondSend;
        Start(firstSend, first, kFirstCard, firstServer.Port(), work);
        Start(secondSend, second, kSecondCard, secondServer.Port(), work);
        const QJsonObject firstEnd = testsupport::ProbeSendResult(firstSend);
        const QJsonObject secondEnd = testsupport::ProbeSendResult(secondSend);
        for (const auto& [end, card, bytes] :
             {std::tuple{&firstEnd, &firstCard, &firstBytes},
              std::tuple{&secondEnd, &secondCard, &secondBytes}}) {
            if ((*end)["result"].toString() == "done") {
                ++done;
                EXPECT_TRUE(HoldsExactly(*card, *bytes));
            } else {
                EXPECT_FALSE((*end)["message"].toString().isEmpty()) << "a failure says why";
            }
        }
        EXPECT_EQ(DataFolder(), QStringList{"显示屏0.bin"});
        const Bytes left = ReadFile(work + "/data/显示屏0.bin");
        EXPECT_TRUE(left == firstBytes || left == secondBytes) << "a build's whole file";
    }
    std::printf("%d of %d sends done\n", done, 2 * kRounds);
    EXPECT_GT(done, 0) << "no send ended done";
}

}  // namespace

#endif
