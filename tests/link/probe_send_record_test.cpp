// The card's record of unanswered sends, seen from outside: `probe send`
// processes against a card on loopback behind a relay of the test's own.
// A process killed while the card's block replies are held leaves its open
// sends behind, so the next process's block whose request is lost while those
// replies come is never taken as delivered; one killed while its writes are
// held on their way never leaves them to land under the next's done; and a
// runtime folder the program
// cannot keep its record in stops the transfer before anything is sent.
//
// The probes run on a clock ten times as fast (their 30 s limit takes 3 s),
// the relay in real time: a run in which the machine's load stretched a hold
// of the relay past that limit is one the README says no count can see, and
// is run again on a slower clock, down to the program's own, where the limit
// takes 30 s: a run that even there saw a hold past it fails, as nothing
// could be judged.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "../support/delaying_relay.h"
#include "../support/process_wait.h"
#include "../support/qt_app.h"
#include "cardsim/card_simulator.h"
#include "cardsim/udp_card_server.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "link/reply_ledger.h"
#include "link/reply_record.h"

namespace {

using testsupport::DelayingRelay;

// How many times faster than the relay the probes' clock runs at first; a
// run the load stretched goes again at a third of the speed, down to 1.
constexpr int kClockSpeed = 10;

bool IsBlock(std::span<const uint8_t> datagram) {
    return !datagram.empty() && datagram[0] == 0x03;
}

// A request for the block at this card sector.
bool IsBlockAt(std::span<const uint8_t> datagram, uint32_t sector) {
    return IsBlock(datagram) && datagram.size() >= 4 &&
           static_cast<uint32_t>(datagram[2] | datagram[3] << 8) == sector;
}

// The lines `probe send` printed; the last is its result.
std::vector<QJsonObject> Lines(const QByteArray& out) {
    std::vector<QJsonObject> lines;
    for (const QByteArray& line : out.split('\n'))
        if (!line.trimmed().isEmpty()) lines.push_back(QJsonDocument::fromJson(line).object());
    return lines;
}

// Starts `program` with the probes' clock `speed` times as fast.
void Start(QProcess& process, const QString& program, const QStringList& args,
           int speed = kClockSpeed) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VORLENTA_PROBE_CLOCK_SPEED", QString::number(speed));
    process.setProcessEnvironment(environment);
    process.start(program, args);
}

// A card of its own for each run, so that no run's writes are on it.
struct Card {
    cardsim::CardSimulator sim;
    cardsim::UdpCardServer server{sim, "127.0.0.1", 0};
};

mode_t ModeOf(const std::string& path) {
    struct stat facts {};
    EXPECT_EQ(::lstat(path.c_str(), &facts), 0) << path;
    return facts.st_mode & 07777;
}

class ProbeSendRecord : public testing::Test {
  protected:
    void SetUp() override {
        testsupport::EnsureQtApp<QCoreApplication>();
        WriteProject(project, "脱机+单色");
    }
    // Four programs of one 64 x 32 screen: an offline file of several blocks.
    static void WriteProject(const QString& path, const std::string& mode) {
        core::ProjectDocument tree;
        core::Scrn screen = core::NewScreen();
        screen.Type = "QM-D";
        screen.SM = "16扫";
        screen.ZL = "直行";
        screen.MS = mode;
        screen.w = 64;
        screen.h = 32;
        screen.TSMM = "888888";
        core::DocumentNode& node = tree.AddScreen(std::move(screen));
        for (int p = 0; p < 4; ++p)
            tree.AddWindow(tree.AddProgram(node, core::NewProgram()),
                           core::NewWindow(core::WindowCommand::PictureText, *node.Screen()));
        ASSERT_TRUE(core::WriteProjectXmlFile(tree.Tree(), path.toStdString()).ok());
    }
    QStringList Args(uint16_t port, const QString& of = {}) const {
        return {"send",   of.isEmpty() ? project : of,
                "--udp",  QString("127.0.0.1:%1").arg(port),
                "--work", work};
    }
    // The offline data file the last build made.
    std::vector<uint8_t> Built() const {
        const QStringList built = QDir(work + "/data").entryList({"*.bin"}, QDir::Files);
        if (built.size() != 1) return {};
        std::ifstream in((work + "/data/" + built.front()).toStdString(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Starts a send of the project to `port` and kills it (SIGKILL: nothing
    // of the process runs after it) once `enough` holds; a failure when it
    // ended on its own first.
    void KillFirstSendWhen(uint16_t port, const char* what, const std::function<bool()>& enough) {
        QProcess first;
        Start(first, VORLENTA_PROBE, Args(port), speed);
        EXPECT_TRUE(testsupport::WaitFor(what, [&] {
            return enough() || first.waitForFinished(5) || first.state() == QProcess::NotRunning;
        }));
        ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardOutput().toStdString();
        first.kill();
        ASSERT_TRUE(testsupport::WaitForEnd(first, "the first send, killed"));
    }
    // Runs `program` with `args` to its end; the lines it printed.
    std::vector<QJsonObject> FinishLines(const QString& program, const QStringList& args) const {
        QProcess process;
        Start(process, program, args, speed);
        EXPECT_TRUE(testsupport::WaitForEnd(process, testsupport::CommandText(program, args)));
        return Lines(process.readAllStandardOutput());
    }
    // The same; the last line it printed.
    QJsonObject Finish(const QString& program, const QStringList& args) const {
        const auto lines = FinishLines(program, args);
        return lines.empty() ? QJsonObject() : lines.back();
    }
    // The runtime folder and the card's record in it, named by the screen's
    // address and port (the probe reaches the card at --udp in their place).
    std::string Run() const { return (work + "/run").toStdString(); }
    std::string Record() const {
        return cardlink::ReplyRecordFile(Run(), "127.0.0.1:8453").string();
    }
    // The first card sector where `on` lacks the offline data file the last
    // build made (or holds other bytes); none when it holds the whole file.
    std::optional<uint32_t> Lacks(const cardsim::CardSimulator& on) const {
        const std::vector<uint8_t> file = Built();
        if (file.empty()) return 3840;
        for (size_t k = 0; k < file.size() / 512; ++k) {
            const auto sector = on.Sector(3840 + static_cast<uint32_t>(k));
            if (!sector || !std::equal(sector->begin(), sector->end(),
                                       file.begin() + static_cast<long>(k * 512)))
                return 3840 + static_cast<uint32_t>(k);
        }
        return std::nullopt;
    }
    // Whether the card holds the offline data file the last build made.
    bool CardHoldsTheFile(const cardsim::CardSimulator& on) const {
        EXPECT_EQ(QDir(work + "/data").entryList({"*.bin"}, QDir::Files).size(), 1);
        const auto lacks = Lacks(on);
        if (lacks) ADD_FAILURE() << "the card lacks sector " << *lacks;
        return !lacks;
    }
    // Runs `once` (on a fresh card and work folder, with a relay it makes)
    // until one run's relay held nothing past the probes' limit: such a run
    // is judged by its own checks. A run that a busy machine stretched past
    // the limit shows nothing and goes again on a slower clock; one stretched
    // on the program's own clock fails: nothing was judged.
    void UntilWithinTheLimit(const std::function<void(Card&, bool& withinLimit)>& once) {
        for (speed = kClockSpeed;; speed = std::max(1, speed / 3)) {
            Card fresh;
            bool within = false;
            once(fresh, within);
            if (within || testing::Test::HasFailure()) break;
            if (speed == 1) {
                ADD_FAILURE() << "the load stretched a hold past the limit of the program's own "
                                 "clock: nothing judged";
                break;
            }
            std::printf("at %d times the speed the load stretched a hold past the limit; again\n",
                        speed);
        }
        speed = kClockSpeed;
    }

    // How many times faster than the relay the probes' clock runs now.
    int speed = kClockSpeed;

    QTemporaryDir dir;
    const QString project = dir.filePath("p.xml");
    const QString work = dir.filePath("work");
    cardsim::CardSimulator card;
    cardsim::UdpCardServer server{card, "127.0.0.1", 0};
};

// The first process's block replies are held until the second's first request
// of its second block (one the first never sent), which is lost; the held
// replies then come while the second waits for that block. The first is
// killed after 1, 2 and 4 requests of its first block had reached the card.
TEST_F(ProbeSendRecord, AKilledProcesssHeldRepliesNeverConfirmTheNextProcesssLostBlock) {
    for (const int killAfter : {1, 2, 4}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " block requests");
        UntilWithinTheLimit([&](Card& to, bool& withinLimit) {
            QDir(work).removeRecursively();
            auto second = std::make_shared<std::atomic<bool>>(false);
            auto released = std::make_shared<std::atomic<bool>>(false);
            auto dropped = std::make_shared<std::atomic<bool>>(false);
            DelayingRelay::Rules rules;
            rules.holdReply = [second](std::span<const uint8_t> datagram) {
                return IsBlock(datagram) && !*second ? DelayingRelay::kUntilReleased
                                                     : std::chrono::milliseconds(0);
            };
            rules.release = [second, released](std::span<const uint8_t> datagram) {
                return *second && IsBlockAt(datagram, 3842) && !released->exchange(true);
            };
            rules.drop = [second, dropped](std::span<const uint8_t> datagram) {
                return *second && IsBlockAt(datagram, 3842) && !dropped->exchange(true);
            };
            DelayingRelay relay(to.server.Port(), rules);

            // Once the card has answered enough block requests (their replies held).
            ASSERT_NO_FATAL_FAILURE(
                KillFirstSendWhen(relay.Port(), "the card to answer the first's block requests",
                                  [&] { return relay.HeldUntilReleased() >= killAfter; }));
            const int held = relay.HeldUntilReleased();
            ASSERT_GE(held, killAfter);

            *second = true;
            const QJsonObject next = Finish(VORLENTA_PROBE, Args(relay.Port()));
            withinLimit = testsupport::WithinLateLimit(relay, speed, cardlink::kLateReplyLimit);
            if (!withinLimit) return;
            EXPECT_TRUE(*released && *dropped) << "the second sent no block";
            const bool done = next["result"].toString() == "done";
            EXPECT_TRUE(done) << next["message"].toString().toStdString();
            if (done) {
                EXPECT_TRUE(CardHoldsTheFile(to.sim)) << "done, with " << held << " replies held";
            }
        });
    }
}

// The first process is killed while the relay holds 4 to 6 of its requests of
// its first block back from the card; the second, another project's build in
// the same data folder, sends next, and the relay lets the held requests
// through to the card once the second asks for its second block. The second
// ends done only with the whole of its own build on the card.
TEST_F(ProbeSendRecord, AKilledProcesssHeldWritesNeverLandUnderTheNextProcesssDone) {
    const QString other = dir.filePath("other.xml");
    WriteProject(other, "脱机+双色");
    for (const int held : {4, 5, 6}) {
        SCOPED_TRACE("killed with " + std::to_string(held) + " writes held");
        UntilWithinTheLimit([&](Card& to, bool& withinLimit) {
            QDir(work).removeRecursively();
            auto second = std::make_shared<std::atomic<bool>>(false);
            auto released = std::make_shared<std::atomic<bool>>(false);
            DelayingRelay::Rules rules;
            rules.delay = std::chrono::milliseconds(30);
            rules.holdRequest = [second](std::span<const uint8_t> datagram) {
                return !*second && IsBlockAt(datagram, 3840);
            };
            rules.release = [second, released](std::span<const uint8_t> datagram) {
                return *second && IsBlockAt(datagram, 3842) && !released->exchange(true);
            };
            DelayingRelay relay(to.server.Port(), rules);

            ASSERT_NO_FATAL_FAILURE(KillFirstSendWhen(relay.Port(), "the first's held writes", [&] {
                return relay.HeldRequests() >= held;
            }));
            const std::vector<uint8_t> earlier = Built();

            *second = true;
            const QJsonObject next = Finish(VORLENTA_PROBE, Args(relay.Port(), other));
            withinLimit = testsupport::WithinLateLimit(relay, speed, cardlink::kLateReplyLimit);
            if (!withinLimit) return;
            EXPECT_TRUE(*released) << "the second never passed the held block";
            const std::vector<uint8_t> built = Built();
            ASSERT_GE(std::min(earlier.size(), built.size()), 2048u);
            ASSERT_FALSE(std::equal(earlier.begin(), earlier.begin() + 1024, built.begin()))
                << "the two builds hold the same held block: nothing to tell apart";
            const bool done = next["result"].toString() == "done";
            EXPECT_TRUE(done) << next["message"].toString().toStdString();
            if (done) {
                EXPECT_TRUE(CardHoldsTheFile(to.sim));
            }
        });
    }
}

// A send killed while its writes of the first block are held on the way, and
// never let through: the next send writes its blocks and then waits, its
// progress lines naming the wait as the progress window does, until those
// writes can land no more, writes the first block again and ends done; the
// wait counts in its upload time.
TEST_F(ProbeSendRecord, TheSendAfterAKilledOneSaysItWaitsForTheEarlierWrites) {
    auto second = std::make_shared<std::atomic<bool>>(false);
    DelayingRelay::Rules rules;
    rules.holdRequest = [second](std::span<const uint8_t> datagram) {
        return !*second && IsBlockAt(datagram, 3840);
    };
    DelayingRelay relay(server.Port(), rules);
    ASSERT_NO_FATAL_FAILURE(KillFirstSendWhen(relay.Port(), "the first's held writes",
                                              [&] { return relay.HeldRequests() >= 2; }));

    *second = true;
    const auto lines = FinishLines(VORLENTA_PROBE, Args(relay.Port()));
    ASSERT_FALSE(lines.empty());
    const QJsonObject end = lines.back();
    EXPECT_EQ(end["result"].toString(), "done") << end["message"].toString().toStdString();
    EXPECT_TRUE(CardHoldsTheFile(card));
    std::vector<QJsonObject> waits;
    for (const QJsonObject& line : lines)
        if (line["waiting_for"].toString() == "earlier_writes") waits.push_back(line);
    ASSERT_FALSE(waits.empty()) << "no progress line names the wait";
    qint64 longest = 0;
    for (const QJsonObject& wait : waits) {
        EXPECT_EQ(wait["wait_count"].toInt(), 1) << "the first block alone";
        const qint64 atMost = wait["wait_at_most_ms"].toInteger();
        EXPECT_GT(atMost, 0);
        EXPECT_LE(atMost, cardlink::kLateReplyLimit.count());
        const qint64 seconds = (atMost + 999) / 1000;
        EXPECT_EQ(wait["waiting"].toString(),
                  QString("等待先前发送的数据失效后重写1个数据块，最多还需%1秒").arg(seconds));
        longest = std::max(longest, atMost);
    }
    // The wait ran to its end: the send took at least as long as it was
    // said to take at most when first named (rounded to the progress line).
    EXPECT_GE(end["upload_ms"].toInteger() + 100, longest);
    const auto last = std::find_if(lines.rbegin(), lines.rend(), [](const QJsonObject& line) {
        return line.contains("progress");
    });
    ASSERT_NE(last, lines.rend());
    EXPECT_FALSE(last->contains("waiting")) << "the wait is over once the send ended";
}

// What the runtime folder holds instead of a folder of the user's own, or a
// record that is no file of the program's: the transfer sends nothing at all,
// says which file and why, and leaves everything there as it was.
TEST_F(ProbeSendRecord, ARecordThatCannotBeKeptStopsTheTransferBeforeItSends) {
    const std::string shared = dir.filePath("shared").toStdString();
    const std::string other = dir.filePath("other.txt").toStdString();
    const auto realRun = [this] {
        EXPECT_TRUE(QDir().mkpath(work + "/run"));
        EXPECT_EQ(chmod(Run().c_str(), 0700), 0);
    };
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string reason;
        QString wrapper;  // runs the probe in its place
    };
    const std::string folderText = "文件夹“" + Run() + "”";
    std::vector<Case> cases = {
        {"run a regular file", [&] { std::ofstream(Run()) << "x"; }, folderText + "不是文件夹", {}},
        {"run a link to a 1777 folder",
         [&] { EXPECT_EQ(symlink(shared.c_str(), Run().c_str()), 0); },
         folderText + "是符号链接",
         {}},
        {"a folder at the record's place",
         [&] {
             realRun();
             QDir().mkpath(QString::fromStdString(Record()));
         },
         "不是普通文件",
         {}},
        {"the record a link to another file",
         [&] {
             realRun();
             EXPECT_EQ(symlink(other.c_str(), Record().c_str()), 0);
         },
         "是符号链接",
         {}},
        {"the record a hard link to another file",
         [&] {
             realRun();
             EXPECT_EQ(link(other.c_str(), Record().c_str()), 0);
         },
         "有多个硬链接",
         {}},
    };
    // A read-only runtime folder: root writes past any mode, so the folder is
    // mounted read-only in a mount namespace of the probe's own.
    const bool namespaces = QProcess::execute("unshare", {"-m", "true"}) == 0;
    if (namespaces) cases.push_back({"run read-only", realRun, "只读文件系统", "unshare"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        QDir(QString::fromStdString(shared)).removeRecursively();
        QDir().mkpath(QString::fromStdString(shared));
        ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
        std::ofstream(other) << "not a record";
        ASSERT_EQ(chmod(other.c_str(), 0644), 0);
        c.make();
        const mode_t runMode = ModeOf(Run());
        QStringList args = Args(server.Port());
        QString program = VORLENTA_PROBE;
        if (!c.wrapper.isEmpty()) {
            args = QStringList{"-m",
                               "--propagation",
                               "private",
                               "sh",
                               "-c",
                               "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && "
                               "shift && exec \"$@\"",
                               "sh",
                               QString::fromStdString(Run()),
                               program} +
                   args;
            program = c.wrapper;
        }
        const QJsonObject end = Finish(program, args);
        EXPECT_EQ(end["result"].toString(), "failed");
        EXPECT_EQ(end["message"].toString().toStdString(),
                  "无法写入文件“" + Record() + "”：" + c.reason);
        EXPECT_TRUE(card.Received().empty()) << card.Received().size() << " requests sent";
        std::ifstream in(other);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a record");
        EXPECT_EQ(ModeOf(other), 0644u);
        EXPECT_EQ(ModeOf(shared), 01777u);
        EXPECT_TRUE(QDir(QString::fromStdString(shared)).isEmpty());
        EXPECT_EQ(ModeOf(Run()), runMode);
    }
    if (!namespaces) std::puts("read-only runtime folder not tried: no mount namespace here");

    // Once the folder is the user's own again, the card takes the whole file.
    QDir(work).removeRecursively();
    EXPECT_EQ(Finish(VORLENTA_PROBE, Args(server.Port()))["result"].toString(), "done");
    EXPECT_TRUE(CardHoldsTheFile(card));
}

}  // namespace

#endif
