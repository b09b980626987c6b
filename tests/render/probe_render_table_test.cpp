// `probe render` on a table window, run as a separate program: the item's
// pages from its own document; a document that cannot be opened or a bad
// "fontsize" stops it with an error.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "../support/process_wait.h"
#include "../support/qt_app.h"
#include "core/document_limits.h"
#include "core/document_tree.h"
#include "core/new_window.h"
#include "core/project_xml_file.h"
#include "render/table_document.h"
#include "tabledoc/grid_members.h"

namespace {

class ProbeRenderTableTest : public ::testing::Test {
  protected:
    void SetUp() override { testsupport::EnsureQtApp<QGuiApplication>(); }

    QString Path(const char* name) const { return folder_.filePath(name); }

    // A table window of 64 x 32 whose items name the documents given.
    QString WriteProject(const QStringList& documents) {
        core::DocumentTree tree;
        core::DocumentNode& screen = tree.AddScreen(core::NewScreen());
        core::DocumentNode& program = tree.AddProgram(screen, core::NewProgram());
        auto window = core::NewWindow(core::WindowCommand::Table, *screen.Screen());
        window->w = 64;
        window->h = 32;
        window->Biank = "无";
        for (const QString& document : documents)
            window->Items<core::Biaog>()->Append(core::NewBiaog(document.toStdString()));
        tree.AddWindow(program, std::move(window));
        EXPECT_TRUE(core::WriteProjectXmlFile(tree, Path("p.qm").toStdString()).ok());
        return Path("p.qm");
    }

    // Four rows of 20 (one to a page) by two columns of 16, row 2 red.
    QString WriteTable(const char* name, const char* fontsize = nullptr) {
        tabledoc::Grid grid = render::NewTableGrid({});
        tabledoc::GridModel& m = grid.Model();
        tabledoc::RowSetCount(m, 5);
        tabledoc::ColumnSetCount(m, 3);
        for (int r = 1; r <= 4; ++r) tabledoc::RowSetHeight(m, r, 20);
        for (int c = 1; c <= 2; ++c) tabledoc::ColumnSetWidth(m, c, 16);
        tabledoc::CellSetBackColor(m, 2, 1, 0x0000FF);
        if (fontsize != nullptr) {
            tabledoc::CellSetValue(m, 3, 1, "x");
            tabledoc::CellSetTextFontProperty(m, 3, 1, "fontsize", fontsize);
        }
        EXPECT_EQ(grid.GridSaveFile(Path(name).toStdString(), ""), 1);
        return Path(name);
    }

    struct Run {
        int status = -1;
        QJsonObject json;
    };

    Run Probe(const QString& project, const QStringList& more) {
        return Command(QStringList{"render", project, "0", "0", "0", Path("out.png"), "--work",
                                   folder_.path()} +
                       more);
    }

    Run Command(const QStringList& args) {
        QProcess process;
        process.start(VORLENTA_PROBE, args);
        const int status =
            testsupport::ExitCodeAtEnd(process, testsupport::CommandText("probe", args));
        return {status, QJsonDocument::fromJson(process.readAllStandardOutput()).object()};
    }

    QTemporaryDir folder_;
};

TEST_F(ProbeRenderTableTest, PagesOfTheItemsOwnDocument) {
    const QString project = WriteProject(
        {WriteTable("plain.biaog"), WriteTable("bad.biaog", "x9"), Path("missing.biaog")});
    const Run run = Probe(project, {"--page", "1"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.json, (QJsonObject{{"pages", 4}, {"width", 64}, {"height", 32}}));
    const QImage page(Path("out.png"));
    // Page 1 holds row 2 alone, centred: x0 = 16, y0 = 6; its first cell red.
    EXPECT_EQ(page.pixelColor(20, 12), QColor(255, 0, 0));
    EXPECT_EQ(page.pixelColor(16, 6), QColor(255, 255, 0));
    EXPECT_EQ(page.pixelColor(15, 6), QColor(0, 0, 0));

    for (const char* item : {"1", "2"}) {
        const Run failed = Probe(project, {"--item", item});
        EXPECT_EQ(failed.status, 1) << item;
        EXPECT_TRUE(failed.json.contains("error")) << item;
    }
    EXPECT_EQ(Probe(project, {"--item", "1"}).json.value("error").toString(),
              "窗口“表格”无法绘制：“x9”不是有效的整数值");
}

// A table that cannot be drawn stops every path that draws the window for
// the card alike, naming the window and why: a document that is gone, or
// pages past the pixel limit (one row of 30 to each page of 32, 2048 pixels
// a page), which are never dropped unsaid.
TEST_F(ProbeRenderTableTest, ATableThatCannotBeDrawnStopsEveryPathAlike) {
    tabledoc::Grid tall = render::NewTableGrid({});
    const int32_t pages = static_cast<int32_t>(core::kProjectPixelBudget / (64 * 32)) + 1;
    tabledoc::RowSetCount(tall.Model(), pages + 1);
    for (int32_t r = 1; r <= pages; ++r) tabledoc::RowSetHeight(tall.Model(), r, 30);
    ASSERT_EQ(tall.GridSaveFile(Path("tall.biaog").toStdString(), ""), 1);
    ASSERT_TRUE(QDir().mkpath(Path("udisk")));
    const struct {
        const char* document;
        QString said;
    } tables[] = {
        {"missing.biaog", QString::fromUtf8("无法打开文件“") + Path("missing.biaog") +
                              QString::fromUtf8("”：没有那个文件或目录")},
        {"tall.biaog",
         QString::fromUtf8("表格有 65537 页，共 134219776 像素，超过 134217728 像素")},
    };
    for (const auto& table : tables) {
        const QString project = WriteProject({Path(table.document)});
        const std::string said = "窗口“表格”无法绘制：" + table.said.toStdString();
        const struct {
            QStringList command;
            const char* key;  // where the command's JSON puts the reason
        } runs[] = {
            {{"render", project, "0", "0", "0", Path("out.png"), "--work", folder_.path()},
             "error"},
            {{"compile", project, Path("out.bin"), "--work", folder_.path()}, "error"},
            {{"export", "udisk", project, Path("udisk"), "--work", folder_.path()}, "error"},
            {{"play", project, "--frames", "2", "--work", folder_.path()}, "stopped"},
        };
        for (const auto& c : runs) {
            SCOPED_TRACE(std::string(table.document) + ": " + c.command.first().toStdString());
            const Run run = Command(c.command);
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.json.value(c.key).toString().toStdString(), said);
        }
    }
}

}  // namespace

#endif
