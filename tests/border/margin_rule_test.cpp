// The border margin rule of the older models, from the records alone: which
// styles on which models clear rim_h, and that the change goes through the
// document so its views hear it.
#include "border/margin_rule.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/document_listener.h"
#include "core/project_document.h"
#include "core/screen_records.h"

namespace {

TEST(BorderMarginRule, FixedStyleModelsWithABorderTakeNoMargin) {
    const struct {
        const char* model;
        const char* style;
        bool noMargin;
    } cases[] = {
        {"QM-A", "单点顺", true},  {"QM-A+", "单点顺", true},  {"QM-B", "单点顺", true},
        {"QM-C", "单点顺", true},  {"QM-B", "无", false},      {"QM-D", "单点顺", false},
        {"QM-E", "单点顺", false}, {"QM-2C", "单点顺", false}, {"", "单点顺", false},
    };
    for (const auto& c : cases) {
        core::Scrn screen = core::NewScreen();
        screen.Type = c.model;
        core::Prgrm program = core::NewProgram();
        program.bk = c.style;
        EXPECT_EQ(border::BorderTakesNoMargin(program, screen), c.noMargin)
            << c.model << " " << c.style;
    }
}

class HeardBorder : public core::DocumentListener {
  public:
    void NodeChanged(core::DocumentNode& node, core::FieldMask changed) override {
        if (changed & core::fields::kBorder) heard.push_back(&node);
    }
    std::vector<core::DocumentNode*> heard;
};

// No window needs to exist: the document alone applies the rule.
TEST(BorderMarginRule, SettlingGoesThroughTheDocumentOnlyWhenItChangesSomething) {
    core::ProjectDocument document;
    core::Scrn screen = core::NewScreen();
    screen.Type = "QM-B";
    core::DocumentNode& screenNode = document.AddScreen(std::move(screen));
    core::Prgrm program = core::NewProgram();
    program.bk = "单点顺";
    program.rim_h = 8;
    core::DocumentNode& programNode = document.AddProgram(screenNode, std::move(program));
    HeardBorder ear;
    const auto subscription = document.Subscribe(ear);

    border::SettleBorderMargin(document, programNode);
    EXPECT_EQ(programNode.Program()->rim_h, 0);
    EXPECT_EQ(ear.heard, std::vector<core::DocumentNode*>{&programNode});

    border::SettleBorderMargin(document, programNode);  // nothing left to change
    EXPECT_EQ(ear.heard.size(), 1u);
    border::SettleBorderMargin(document, screenNode);  // not a program
    EXPECT_EQ(ear.heard.size(), 1u);

    programNode.Program()->rim_h = 8;
    programNode.Program()->bk = "无";
    border::SettleBorderMargin(document, programNode);
    EXPECT_EQ(programNode.Program()->rim_h, 8);
}

}  // namespace
