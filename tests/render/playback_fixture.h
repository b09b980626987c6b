/*
 * Builds the playback test fixture on the shared program document: one 64 x 32 screen in "同步+双色"
 * mode made current, and a render::Player wired to CountingRenderers, a ManualClock and hooks that
 * only count encoded frames, desktop captures and screen ends. Tests add programs and windows with
 * Program, AddWindow, Pictures and Animation, then call Frame to run one player step and read its
 * FrameReport. MakePlayer can be called again to replace the renderers and player with another
 * page count. SetUp and TearDown set the document's current screen, play program and play window
 * so that no state carries from one test to the next.
 */
#pragma once
// A screen in a document tree, a player with flat test pages and a clock set
// by hand, and builders for windows of every kind.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/document_tree.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "render/flat_page_renderers.h"
#include "render/globals.h"
#include "render/player.h"

namespace playtest {

// Now returns the public field, so a test moves time by assigning now.
class ManualClock : public render::PlaybackClock {
  public:
    // A fixed start instant, so clock renders are the same on every run.
    QDateTime now = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5));
    QDateTime Now() const override { return now; }
};

// Counts the clock renders on top of the flat pages.
class CountingRenderers : public render::FlatPageRenderers {
  public:
    using FlatPageRenderers::FlatPageRenderers;
    // Counted before delegating, so the base class still draws while tests see how many clock
    // redraws a run of frames caused.
    int clockRenders = 0;
    void RenderDateTime(core::PictureStore& pictures, core::Neir& window, core::Shiz& clock,
                        const QDateTime& now) override {
        ++clockRenders;
        FlatPageRenderers::RenderDateTime(pictures, window, clock, now);
    }
};

// One picture item for Pictures; the defaults give a "翻页" item with a stay of "0", qc 0 and speed
// "十级", and a test overrides only the fields it needs.
struct ItemSpec {
    std::string tj = "翻页";
    std::string tl = "0";
    uint8_t qc = 0;
    std::string sd = "十级";
};

class Playback : public ::testing::Test {
  protected:
    void SetUp() override {
        core::InitGlobals();
        render::InitPlaybackGlobals();
        core::Scrn screen = core::NewScreen();
        screen.w = 64;
        screen.h = 32;
        screen.MS = "同步+双色";
        screenNode_ = &tree_.AddScreen(screen);
        // The current screen has to be set before the next line, which reads it through
        // CurrentScreen.
        core::ProgramDocument().SetCurrentScreenFromNode(screenNode_);
        tree_.Pictures().Frame(*core::CurrentScreen()).SetSize(64, 32);
        // No play program, so the first frame starts the rotation at the first program.
        core::ProgramDocument().SetPlayProgramNode(nullptr);
        MakePlayer(1);
    }
    void TearDown() override {
        core::ProgramDocument().SetCurrentScreenFromNode(nullptr);
        core::ProgramDocument().SetPlayProgramNode(nullptr);
        tree_.Clear();
        core::ProgramDocument().SetPlayWindowNode(nullptr);
    }

    // pages is the number of flat pages each item or animation yields; 0 gives none, which tests
    // use for windows that cannot play.
    void MakePlayer(int pages) {
        renderers_ = std::make_unique<CountingRenderers>(pages);
        render::PlayerHooks hooks;
        hooks.encodeScreenFrame = [this] { encoded_ += 1; };
        hooks.captureDesktop = [this] { captured_ += 1; };
        hooks.endOfScreen = [this] { endsOfScreen_ += 1; };
        // The random source returns random_ and then increments it, so a test that sets random_
        // knows the value of the next draw.
        player_ = std::make_unique<render::Player>(*renderers_, clock_, hooks,
                                                   [this] { return random_++; });
    }

    // Each call appends a new, empty program to the fixture's screen.
    core::DocumentNode& Program() { return tree_.AddProgram(*screenNode_, core::NewProgram()); }

    core::Neir& AddWindow(core::DocumentNode& program, const std::string& typet, int w = 16,
                          int h = 8, core::WindowContent content = {}) {
        auto window = std::make_unique<core::Neir>();
        window->typet = typet;
        window->Biank = "无";
        window->BiankColor = "红";
        window->w = w;
        window->h = h;
        window->content = std::move(content);
        return *tree_.AddWindow(program, std::move(window)).Window();
    }

    core::Neir& Pictures(core::DocumentNode& program, const std::vector<ItemSpec>& items,
                         int w = 16, int h = 8) {
        core::Playlist<core::Tuw> list;
        for (const ItemSpec& spec : items) {
            // The picture file does not exist; what is drawn comes from the flat page renderers,
            // as MakePlayer(0) giving no page shows.
            core::Tuw item = core::NewTuw("/no/such.bmp");
            item.tj = spec.tj, item.tl = spec.tl, item.qc = spec.qc, item.sd = spec.sd;
            list.Append(std::move(item));
        }
        return AddWindow(program, "图文", w, h, std::move(list));
    }

    core::Neir& Animation(core::DocumentNode& program, const std::string& cis,
                          const std::string& tl) {
        core::Playlist<core::Dongh> list;
        core::Dongh item = core::NewDongh("/no/such.gif", "stem");
        item.cis = cis, item.tl = tl;
        list.Append(std::move(item));
        return AddWindow(program, "动画", 16, 8, std::move(list));
    }

    render::FrameReport Frame() { return player_->show(); }

    // The player works on the program's document.
    core::ProjectDocument& tree_ = core::ProgramDocument();
    core::DocumentNode* screenNode_ = nullptr;
    ManualClock clock_;
    std::unique_ptr<CountingRenderers> renderers_;
    std::unique_ptr<render::Player> player_;
    uint32_t random_ = 0;
    int encoded_ = 0;
    int captured_ = 0;
    int endsOfScreen_ = 0;
};

}  // namespace playtest
