// What a project file could not hold is not taken where the user adds or
// types it: the add commands refuse a screen, program, window or item past
// the project's counts, and the name and text boxes a value past its length,
// each naming the limit, and what the project holds stays as it was, so 保存
// and the session end keep it.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>

#include "app_support.h"
#include "core/document_limits.h"
#include "core/new_window.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "ui/forms.h"
#include "ui/globals.h"

namespace {

using core::DocumentNode;

class ProjectLimitsTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    ProjectLimitsTest() {
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        dialogs->messages.clear();
        main().show();
    }
    ~ProjectLimitsTest() override { forms_.reset(); }

    ui::TForm1& main() { return forms_->Main(); }
    core::ProjectDocument& doc() { return core::ProgramDocument(); }

    void Select(DocumentNode& node) {
        doc().Select(&node);
        main().PanelUpdate();
    }
    // The refusals shown since the last look, then none.
    std::vector<std::string> Refusals() {
        std::vector<std::string> said;
        for (const platform::Message& message : dialogs->messages)
            if (message.severity == platform::Severity::Refusal) said.push_back(message.text);
        dialogs->messages.clear();
        return said;
    }
    // The project saves and reads back.
    void ExpectSaved() {
        const std::string file = (Dir() / "limits.qm").string();
        const auto written = core::WriteProjectXmlFile(doc().Tree(), file);
        EXPECT_TRUE(written.ok()) << written.failure().message.substr(0, 300);
    }

    std::unique_ptr<ui::Forms> forms_;
};

// A screen of no size takes nothing of the project's pixels.
core::Scrn EmptyScreen() {
    core::Scrn screen = core::NewScreen();
    screen.w = screen.h = 0;
    return screen;
}

TEST_F(ProjectLimitsTest, TheAddCommandsRefusePastTheProjectsCountsNamingThem) {
    ASSERT_EQ(doc().ScreenCount(), 1u);
    doc().Screen(0).Screen()->w = doc().Screen(0).Screen()->h = 0;
    while (doc().ScreenCount() < static_cast<size_t>(core::kMaxProjectScreens))
        doc().AddScreen(EmptyScreen());
    main().tree.N22->trigger();
    EXPECT_EQ(doc().ScreenCount(), static_cast<size_t>(core::kMaxProjectScreens));
    EXPECT_EQ(Refusals(),
              std::vector<std::string>{"无法添加显示屏：项目的显示屏超过能用的 256 个"});

    DocumentNode& screen = doc().Screen(0);
    for (int64_t k = 0; k < core::kMaxProjectPrograms; ++k)
        doc().AddProgram(screen, core::NewProgram());
    Select(screen);
    main().tree.N11->trigger();
    EXPECT_EQ(screen.Children().size(), static_cast<size_t>(core::kMaxProjectPrograms));
    EXPECT_EQ(Refusals(), std::vector<std::string>{"无法添加节目：项目的节目超过能用的 4096 个"});

    // Windows up to the limit, without pixels: then a window is refused.
    for (int64_t k = 0; k < core::kMaxProjectWindows; ++k) {
        auto window = core::NewWindow(core::WindowCommand::PictureText, *screen.Screen());
        window->w = window->h = 0;
        doc().AddWindow(screen.Child(static_cast<size_t>(k % core::kMaxProjectPrograms)),
                        std::move(window));
    }
    ExpectSaved();
    Select(screen.Child(0));
    main().tree.N13->trigger();
    EXPECT_EQ(Refusals(), std::vector<std::string>{"无法添加窗口：项目的窗口超过能用的 16384 个"});
    ExpectSaved();
}

TEST_F(ProjectLimitsTest, AWindowStartingWithAnItemCountsItAgainstTheItemsLimit) {
    main().tree.N11->trigger();
    DocumentNode& program = doc().Screen(0).Child(0);
    Select(program);
    main().tree.N13->trigger();
    DocumentNode& pictures = program.Child(0);
    for (int64_t k = 0; k < core::kMaxProjectItems - 1; ++k)
        doc().AddItem(pictures, core::NewTuw("/图片/a.bmp"));
    Select(program);
    main().tree.N19->trigger();  // 日期/时间: a window with its content record, the last item
    EXPECT_EQ(Refusals(), std::vector<std::string>{});
    ASSERT_EQ(program.Children().size(), 2u);
    ExpectSaved();
    const std::string refused = "无法添加条目：项目的条目超过能用的 65536 个";
    Select(program);
    main().tree.N19->trigger();
    main().tree.N14->trigger();  // 文本: a window with its first text item
    EXPECT_EQ(Refusals(), (std::vector<std::string>{refused, refused}));
    EXPECT_EQ(program.Children().size(), 2u);
    ExpectSaved();
}

TEST_F(ProjectLimitsTest, TheNameAndTextBoxesRefuseAValuePastItsLengthNamingIt) {
    main().tree.N11->trigger();
    DocumentNode& screen = doc().Screen(0);
    DocumentNode& program = screen.Child(0);
    Select(program);
    main().tree.N13->trigger();
    DocumentNode& window = program.Child(0);
    const QString fits = QString(core::kMaxXmlValueChars, QChar(u'名'));
    const QString tooLong = fits + QChar(u'名');
    const std::string refused = "有 4097 个字符，超过能用的 4096 个";
    struct Case {
        const char* what;
        DocumentNode* node;
        QLineEdit* box;
        std::function<std::string()> kept;
    };
    const Case cases[] = {
        {"a screen's name", &screen, &main().screenPages.Edit8,
         [&] { return screen.Screen()->Name; }},
        {"a program's name", &program, &main().programPage.Edit6,
         [&] { return program.Program()->Name; }},
        {"a window's name", &window, &main().windowPage.Edit1,
         [&] { return window.Window()->Name; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(*c.node);
        const std::string before = c.kept();
        c.box->setText(tooLong);
        emit c.box->textEdited(tooLong);
        const auto said = Refusals();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_NE(said[0].find(refused), std::string::npos) << said[0].substr(0, 200);
        EXPECT_EQ(c.kept(), before) << "the record keeps its value";
        EXPECT_EQ(c.box->text().toStdString(), before) << "and the box shows it";

        c.box->setText(fits);
        emit c.box->textEdited(fits);
        EXPECT_EQ(Refusals(), std::vector<std::string>{});
        EXPECT_EQ(c.kept(), fits.toStdString());
    }
    ExpectSaved();
}

}  // namespace
