// A session end that cannot write the project's folder nor the data folder
// keeps the changes in the runtime folder, and the 发送 that comes after
// keeps its record of unanswered sends there too: whoever makes the folder
// makes it closed to others, as every user of it checks it. Runs on the
// in-memory link, with root's overrides of the permission bits dropped for
// the session end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "../support/qt_app.h"
#include "../support/special_files.h"
#include "cardsim/card_simulator.h"
#include "cardsim/fake_card.h"
#include "core/globals.h"
#include "core/kept_changes.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "link/card_lock.h"
#include "link/fake_link.h"
#include "link/send_data.h"
#include "platform/dialogs.h"

namespace cardlink {
namespace {

namespace fs = std::filesystem;

TEST(KeptChangesAndSend, TheRuntimeFolderASessionEndMakesTakesTheNextSendsRecord) {
    testsupport::EnsureQtApp<QCoreApplication>();
    const platform::ScopedScriptedDialogs dialogs;
    const QTemporaryDir dir;
    const fs::path root = dir.path().toStdString();
    const fs::path projectFolder = root / "projects";
    const fs::path data = root / "data";
    const fs::path runtime = root / "xdg-runtime" / "vorlenta";
    fs::create_directories(projectFolder);
    fs::create_directories(data);
    fs::create_directories(root / "home");
    ::chmod(projectFolder.c_str(), 0555);
    ::chmod(data.c_str(), 0555);
    const testsupport::ScopedUmask umask(022);

    core::ProjectDocument document;
    core::Scrn screen = core::NewScreen();
    screen.Name = "会议室";
    document.AddScreen(std::move(screen));
    document.SetFileName((projectFolder / "工程.qm").string());
    core::Result<std::string> kept = core::Failure{"not ended"};
    const std::string bound = testsupport::RunBoundByFilePermissions([&] {
        kept = core::SaveProjectUnasked(document, {{data}, {runtime, true}, {root / "home"}});
    });
    ASSERT_EQ(bound, "");
    ASSERT_TRUE(kept.ok()) << kept.failure().message;
    EXPECT_EQ(fs::path(kept.value()).parent_path(), runtime) << "kept elsewhere";
    EXPECT_EQ(testsupport::ModeOf(runtime), 0700) << "closed to others";

    // The next 发送, with the card's record in the runtime folder.
    cardsim::CardSimulator card{{.mac = {0x02, 0xAB, 0xCD, 0xEF, 0x00, 0x77}}};
    TransferPlan plan;
    plan.model = "QM-B";
    plan.mode = "脱机+双色";
    plan.linkType = "MAC";
    plan.boundCard = "02:AB:CD:EF:00:77";
    plan.password = "888888";
    plan.dataFile = (root / "显示屏0.bin").string();
    std::ofstream(plan.dataFile, std::ios::binary) << std::string(2 * 1024, 'x');
    core::SectorsSent = 0;
    SendDataSetup setup;
    setup.plan = plan;
    setup.open = [&card](const TransferPlan&, TransferLink) {
        auto link = std::make_unique<FakeLink>();
        link->SkipIdlePolls(true);
        cardsim::AttachToFakeLink(card, *link);
        return OpenedTransferLink{std::move(link), {}};
    };
    setup.waitForData = [](const std::function<bool()>&) { return true; };
    setup.replies = std::make_shared<ReplyLedger>();
    setup.replyRecords = runtime;
    SendData send(std::move(setup));
    send.start();
    ASSERT_TRUE(send.wait(120000));
    EXPECT_EQ(send.Result().end, TransferEnd::Done) << send.Result().message;
    EXPECT_TRUE(fs::is_regular_file(runtime / kCardsLockName)) << "its lock lies there";
    EXPECT_EQ(testsupport::ModeOf(runtime), 0700);
}

}  // namespace
}  // namespace cardlink
