/*
 * Drives a project document through random steps drawn from one seeded std::mt19937, so with the
 * same standard library the same seed and starting document replay the same steps. Step picks
 * evenly among thirteen built-in slots and the test's extraSteps. Each built-in operation finds
 * its nodes through Any and, when an add or edit finds no node of its level, adds one a level up
 * instead. Selections go through the replaceable select hook. The border handed to each program is
 * kept in given_, for a test to compare with what the document holds.
 */
#pragma once
// Random operations on a project document, for the tests that check a rule
// after every step whatever led there: adds, edits of screens, borders and
// windows, moves within and across programs and screens, deletes and
// selections, plus whatever steps a test adds of its own (保存 and 打开
// through the main window, say). The document's own test checks that the
// project stays whole; the views' test checks that every view shows what one
// made anew would.

#include <array>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/new_window.h"
#include "core/project_document.h"
#include "core/screen_records.h"
#include "core/window_placement.h"

namespace testsupport {

// The border each program was last given, by node.
struct GivenBorder {
    // Each of these fields is the value last written into the program's bk, rim_w and rim_h by
    // AddProgram or EditBorder.
    std::string style;
    uint8_t rimW = 0;
    uint8_t rimH = 0;
};

class RandomOperations {
  public:
    // A step of a test's own, with its name for the failure message.
    struct ExtraStep {
        std::string name;
        std::function<void()> run;
    };

    RandomOperations(core::ProjectDocument& document, unsigned seed)
        : document_(document), random_(seed) {}

    // How a node is chosen, as a click on the tree does; by default the
    // document's selection and current screen.
    std::function<void(core::DocumentNode*)> select = [this](core::DocumentNode* node) {
        document_.Select(node);
        document_.SetCurrentScreenFromNode(node);
    };
    std::vector<ExtraStep> extraSteps;

    // One operation; `last` names it.
    void Step() {
        const int extra = static_cast<int>(extraSteps.size());
        // Slots 2, 3 and 10 all add a window and 11 and 12 select, so a window add is three times
        // as likely as any other built-in. Example: with two extra steps, pick runs 0..14 and 14
        // runs extraSteps[1].
        const int pick = Pick(13 + extra);
        if (pick >= 13) {
            const ExtraStep& step = extraSteps[static_cast<size_t>(pick - 13)];
            step.run();
            last = step.name;
            return;
        }
        switch (pick) {
            case 0:
                return AddScreen();
            case 1:
                return AddProgram();
            case 2:
            case 3:
            case 10:
                return AddWindow();
            case 4:
                return EditScreen();
            case 5:
                return EditBorder();
            case 6:
                return EditWindow();
            case 7:
                return MoveUpOrDown();
            case 8:
                return MoveAcross();
            case 9:
                return Delete();
            default:
                return SelectAny();
        }
    }

    // Entries are only added or overwritten, never erased, so a program removed by Delete or by
    // its screen's delete keeps its entry.
    const std::map<core::NodeId, GivenBorder>& Given() const { return given_; }

    // The name of the last step that acted. A step that finds no node returns without changing it,
    // so it keeps the name of the step before, and it stays empty until a step acts.
    std::string last;

  private:
    static constexpr std::array<const char*, 6> kModels = {"QM-A", "QM-B", "QM-C",
                                                           "QM-D", "QM-E", "QM-2C"};
    static constexpr std::array<const char*, 6> kStyles = {"无",     "顺时针",     "静止",
                                                           "单点顺", "红绿黄闪烁", ""};

    // `count` must be at least 1, since the distribution's range is 0..count-1.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    core::DocumentNode* Any(core::NodeLevel level) {
        const auto nodes = document_.NodesOfLevel(level);
        // nullptr when the document has no node of that level, which every caller checks before
        // using the node.
        return nodes.empty() ? nullptr : nodes[static_cast<size_t>(Pick(int(nodes.size())))];
    }

    void AddScreen() {
        core::Scrn screen = core::NewScreen();
        screen.Type = kModels[static_cast<size_t>(Pick(kModels.size()))];
        screen.w = Between(1, 1100);
        screen.h = Between(1, 300);
        screen.x = Between(-40, 900);
        screen.y = Between(-40, 700);
        document_.AddScreen(std::move(screen));
        last = "add screen";
    }

    void AddProgram() {
        core::DocumentNode* screen = Any(core::NodeLevel::Screen);
        // On a document with no screen, this adds a screen instead, and `last` then says "add
        // screen".
        if (screen == nullptr) return AddScreen();
        core::Prgrm program = core::NewProgram();
        program.bk = kStyles[static_cast<size_t>(Pick(kStyles.size()))];
        program.rim_w = static_cast<uint8_t>(Between(0, 30));
        program.rim_h = static_cast<uint8_t>(Between(0, 12));
        const GivenBorder given{program.bk, program.rim_w, program.rim_h};
        // The border is copied before `program` is moved into the document, so given_ keeps what
        // was asked for, whatever the document makes of it.
        given_[document_.AddProgram(*screen, std::move(program)).Id()] = given;
        last = "add program";
    }

    void AddWindow() {
        core::DocumentNode* program = Any(core::NodeLevel::Program);
        if (program == nullptr) return AddProgram();
        auto window =
            core::NewWindow(core::WindowCommand::StaticText, *program->ScreenNode().Screen());
        // These ranges go below zero and past the screen sizes AddScreen draws, so windows can
        // start off the screen, overhang it, or have a width or height of zero or less.
        window->x = Between(-20, 1200);
        window->y = Between(-20, 320);
        window->w = Between(-5, 1200);
        window->h = Between(-5, 320);
        document_.AddWindow(*program, std::move(window));
        last = "add window";
    }

    void EditScreen() {
        core::DocumentNode* screen = Any(core::NodeLevel::Screen);
        if (screen == nullptr) return AddScreen();
        const std::string model = kModels[static_cast<size_t>(Pick(kModels.size()))];
        const int w = Between(1, 1100);
        const int h = Between(1, 300);
        const int x = Between(-40, 900);
        const int y = Between(-40, 700);
        // All six values are drawn before `what` is picked, so each edit uses the generator the
        // same number of times, whichever part is changed. 0 changes the model, 1 the size, 2
        // both, and 3 the position.
        const int what = Pick(4);
        document_.Edit(*screen, core::fields::kGeometry | core::fields::kSettings,
                       [&](core::DocumentNode& n) {
                           if (what == 0 || what == 2) n.Screen()->Type = model;
                           if (what == 1 || what == 2) {
                               n.Screen()->w = w;
                               n.Screen()->h = h;
                           }
                           if (what == 3) {
                               n.Screen()->x = x;
                               n.Screen()->y = y;
                           }
                       });
        last = "edit screen";
    }

    void EditBorder() {
        core::DocumentNode* program = Any(core::NodeLevel::Program);
        if (program == nullptr) return AddProgram();
        // operator[] makes a default entry for a program these operations did not add, for example
        // one already in the document, and the lines below then fill it.
        GivenBorder& given = given_[program->Id()];
        given.style = kStyles[static_cast<size_t>(Pick(kStyles.size()))];
        given.rimW = static_cast<uint8_t>(Between(0, 30));
        given.rimH = static_cast<uint8_t>(Between(0, 12));
        document_.Edit(*program, core::fields::kBorder, [&](core::DocumentNode& n) {
            n.Program()->bk = given.style;
            n.Program()->rim_w = given.rimW;
            n.Program()->rim_h = given.rimH;
        });
        last = "edit border";
    }

    void EditWindow() {
        core::DocumentNode* window = Any(core::NodeLevel::Window);
        if (window == nullptr) return AddWindow();
        // A braced list evaluates its elements left to right, so the four draws go to left, top,
        // width and height in that order for a given seed.
        const core::WindowRect rect{Between(-20, 1200), Between(-20, 320), Between(-5, 1200),
                                    Between(-5, 320)};
        document_.Edit(*window, core::fields::kGeometry, [&](core::DocumentNode& n) {
            n.Window()->x = rect.left;
            n.Window()->y = rect.top;
            n.Window()->w = rect.width;
            n.Window()->h = rect.height;
        });
        last = "edit window";
    }

    // 上移 and 下移 move the selection, as the tree's buttons do; half the
    // time the node is chosen first.
    void MoveUpOrDown() {
        core::DocumentNode* node =
            Any(Pick(2) == 0 ? core::NodeLevel::Window : core::NodeLevel::Program);
        // No window or program, depending on the level drawn, leaves the document as it was.
        if (node == nullptr) return;
        if (Pick(2) == 0) select(node);
        if (Pick(2) == 0)
            document_.MoveUp(*node);
        else
            document_.MoveDown(*node);
        last = "move up or down";
    }

    void MoveAcross() {
        if (Pick(2) == 0) {
            core::DocumentNode* window = Any(core::NodeLevel::Window);
            core::DocumentNode* program = Any(core::NodeLevel::Program);
            if (window == nullptr || program == nullptr) return;
            // The window and program are drawn independently, so the target can be the program the
            // window is already in.
            document_.Move(*window, program, nullptr);
        } else {
            core::DocumentNode* program = Any(core::NodeLevel::Program);
            core::DocumentNode* screen = Any(core::NodeLevel::Screen);
            if (program == nullptr || screen == nullptr) return;
            document_.Move(*program, screen, nullptr);
        }
        last = "move across";
    }

    void Delete() {
        // Pick(3) gives one of the level values 0, 1 or 2.
        core::DocumentNode* node = Any(static_cast<core::NodeLevel>(Pick(3)));
        // Deletes only happen while the document holds at least four windows.
        if (node == nullptr || document_.NodesOfLevel(core::NodeLevel::Window).size() < 4) return;
        document_.Delete(*node);
        last = "delete";
    }

    void SelectAny() {
        core::DocumentNode* node = Any(static_cast<core::NodeLevel>(Pick(3)));
        if (node == nullptr) return;
        select(node);
        last = "select";
    }

    // The document is held by reference and must outlive this object.
    core::ProjectDocument& document_;
    std::mt19937 random_;
    std::map<core::NodeId, GivenBorder> given_;
};

}  // namespace testsupport
