// Whatever the document is asked to do, it leaves the project whole: after
// every operation, making the project whole changes nothing, and no rule has
// written over the border a program was given.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_whole.h"
#include "core/screen_records.h"

namespace {

constexpr std::array<const char*, 6> kModels = {"QM-A", "QM-B", "QM-C", "QM-D", "QM-E", "QM-2C"};
constexpr std::array<const char*, 6> kStyles = {"无", "顺时针", "静止", "单点顺", "红绿黄闪烁", ""};

// The border each program was last given, by node.
struct GivenBorder {
    std::string style;
    uint8_t rimW = 0;
    uint8_t rimH = 0;
};

class RandomProject {
  public:
    explicit RandomProject(unsigned seed) : random_(seed) {}

    void Step() {
        switch (Pick(11)) {
            case 0:
                return AddScreen();
            case 1:
                return AddProgram();
            case 2:
            case 3:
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
                return AddWindow();
        }
    }

    // What in the project is not whole, empty when it is.
    std::string Flaw() const {
        for (DocumentNodeRef screenNode : document_.Tree().Screens()) {
            core::Scrn fitted = *screenNode->Screen();
            if (core::FitScreenSize(fitted)) return "screen " + screenNode->Caption() + " unfitted";
            for (const auto& programNode : screenNode->Children()) {
                const core::Prgrm& program = *programNode->Program();
                const GivenBorder& given = given_.at(programNode->Id());
                if (program.bk != given.style || program.rim_w != given.rimW ||
                    program.rim_h != given.rimH)
                    return "program " + program.Name + " border written over";
                for (const auto& windowNode : programNode->Children()) {
                    const core::WindowRect held = core::RecordRect(*windowNode->Window());
                    if (core::ClampWindowToScreen(held, program, *screenNode->Screen()) != held)
                        return "window " + windowNode->Caption() + " outside its screen or border";
                }
            }
        }
        return {};
    }

    std::string last;

  private:
    using DocumentNodeRef = const std::unique_ptr<core::DocumentNode>&;

    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    int Between(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random_);
    }

    core::DocumentNode* Any(core::NodeLevel level) {
        const auto nodes = document_.NodesOfLevel(level);
        return nodes.empty() ? nullptr : nodes[static_cast<size_t>(Pick(int(nodes.size())))];
    }

    void AddScreen() {
        core::Scrn screen = core::NewScreen();
        screen.Type = kModels[static_cast<size_t>(Pick(kModels.size()))];
        screen.w = Between(1, 1100);
        screen.h = Between(1, 300);
        document_.AddScreen(std::move(screen));
        last = "add screen";
    }

    void AddProgram() {
        core::DocumentNode* screen = Any(core::NodeLevel::Screen);
        if (screen == nullptr) return AddScreen();
        core::Prgrm program = core::NewProgram();
        program.bk = kStyles[static_cast<size_t>(Pick(kStyles.size()))];
        program.rim_w = static_cast<uint8_t>(Between(0, 30));
        program.rim_h = static_cast<uint8_t>(Between(0, 12));
        const GivenBorder given{program.bk, program.rim_w, program.rim_h};
        given_[document_.AddProgram(*screen, std::move(program)).Id()] = given;
        last = "add program";
    }

    void AddWindow() {
        core::DocumentNode* program = Any(core::NodeLevel::Program);
        if (program == nullptr) return AddProgram();
        auto window =
            core::NewWindow(core::WindowCommand::StaticText, *program->ScreenNode().Screen());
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
        const int what = Pick(3);
        document_.Edit(*screen, core::fields::kGeometry | core::fields::kSettings,
                       [&](core::DocumentNode& n) {
                           if (what != 1) n.Screen()->Type = model;
                           if (what != 0) {
                               n.Screen()->w = w;
                               n.Screen()->h = h;
                           }
                       });
        last = "edit screen";
    }

    void EditBorder() {
        core::DocumentNode* program = Any(core::NodeLevel::Program);
        if (program == nullptr) return AddProgram();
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

    void MoveUpOrDown() {
        core::DocumentNode* node =
            Any(Pick(2) == 0 ? core::NodeLevel::Window : core::NodeLevel::Program);
        if (node == nullptr) return;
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
        core::DocumentNode* node = Any(static_cast<core::NodeLevel>(Pick(3)));
        if (node == nullptr || document_.NodesOfLevel(core::NodeLevel::Window).size() < 4) return;
        document_.Delete(*node);
        last = "delete";
    }

    std::mt19937 random_;
    core::ProjectDocument document_;
    std::map<core::NodeId, GivenBorder> given_;
};

TEST(DocumentKeepsWhole, RandomOperationsOnRandomProjectsLeaveTheProjectWhole) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        RandomProject project(seed);
        for (int step = 0; step < 300; ++step) {
            project.Step();
            const std::string flaw = project.Flaw();
            ASSERT_TRUE(flaw.empty())
                << "seed " << seed << " step " << step << " after " << project.last << ": " << flaw;
        }
    }
}

}  // namespace
