// A project loaded at start-up and saved without a change keeps its screen's
// place, wherever that lies on the desktop: partly off it, past its right or
// bottom edge, far beyond it. The preview is fitted onto the desktop to be
// seen; that fit is the program's, not the user's, and writes nothing.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <chrono>
#include <fstream>
#include <memory>

#include "../support/event_loop_wait.h"
#include "app_support.h"
#include "project_place.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/startup.h"
#include "ui/tform2.h"

namespace {

using testsupport::Eventually;

class ProjectPlaceAtStartUp : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    ~ProjectPlaceAtStartUp() override { forms_.reset(); }

    void Start() {
        ui::InitProgramState();
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        forms_->Main().show();
        // The preview is shown and fitted onto the desktop once exposed.
        ASSERT_TRUE(Eventually([] {
            return ui::Form2->windowHandle() != nullptr && ui::Form2->windowHandle()->isExposed();
        }));
        for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
    }

    std::unique_ptr<ui::Forms> forms_;
};

TEST_F(ProjectPlaceAtStartUp, ASaveWithoutAChangeWritesThePlaceItRead) {
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    const QPoint places[] = {
        {-20, 40},                    // partly off the left edge
        {desktop.width() - 10, 40},   // reaching past the right edge
        {1900, 40},                   // beyond the right edge
        {30, -15},                    // above the top
        {30, desktop.height() - 20},  // reaching past the bottom
        {5000, 4000},                 // far off the desktop
    };
    for (const QPoint place : places) {
        SCOPED_TRACE(std::to_string(place.x()) + ", " + std::to_string(place.y()));
        const std::string file = (Dir() / "工程.qm").string();
        ASSERT_TRUE(testsupport::WriteProjectAt(file, place));
        std::ofstream(Config(), std::ios::binary) << file;
        Start();
        ASSERT_EQ(core::ProgramDocument().ScreenCount(), 1u);
        const core::Scrn& screen = *core::ProgramDocument().Screen(0).Screen();
        EXPECT_EQ(QPoint(screen.x, screen.y), place) << "after start-up";
        forms_->Main().menu.N4->trigger();  // 保存, to the project loaded
        EXPECT_EQ(testsupport::SavedPlace(file), place);
        forms_.reset();
        ResetProgramDocument();
    }
}

}  // namespace
