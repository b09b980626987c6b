// `probe ui` over the project tree: its `select` steps walk the tree's rows,
// its tree dump and its read of TreeView1 print every node as they always
// have, after adds and a move made through the tree's own buttons.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "../support/probe_run.h"

namespace {

std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end = out.find('\n'); end != std::string::npos; end = out.find('\n', start)) {
        lines.push_back(out.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(ProbeUiTree, SelectWalksTheRowsAndTheDumpPrintsEveryNode) {
    QTemporaryDir dir;
    const QString script = dir.filePath("script.json");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"([
        {"select": [0]}, {"click": "N11"}, {"click": "N11"}, {"select": [0, 0]}, {"click": "N13"},
        {"select": [0, 1]}, {"click": "N15"}, {"click": "N16"},
        {"select": [0, 1, 0]}, {"click": "SpeedButton10"},
        {"dump": "tree"}, {"read": "TreeView1"},
        {"select": [0, 0]}, {"dump": "tree"}, {"select": [0, 0]}, {"select": [0, 5]},
        {"answer": ["cancel"]}
    ])");
    file.close();
    const testsupport::ProbeRun run =
        testsupport::RunProbe(VORLENTA_PROBE, {"ui", "--work", dir.path(), script});
    EXPECT_EQ(run.status, 1) << "the last select names no node";
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 19u) << run.out;

    // The single-line window moved up out of the second program into the
    // first, before the picture window, and stayed selected; every node the
    // add commands opened stays open.
    const std::string nodes =
        R"({"expanded":true,"image":49,"path":[0],"selected":false,"text":"显示屏"},)"
        R"({"expanded":true,"image":18,"path":[0,0],"selected":%s,"text":"节目"},)"
        R"({"expanded":true,"image":38,"path":[0,0,0],"selected":%s,"text":"单行文本"},)"
        R"({"expanded":true,"image":15,"path":[0,0,1],"selected":false,"text":"图文"},)"
        R"({"expanded":true,"image":18,"path":[0,1],"selected":false,"text":"节目"},)"
        R"({"expanded":true,"image":38,"path":[0,1,0],"selected":false,"text":"静止文本"})";
    const auto dump = [&nodes](bool programSelected) {
        std::string tree = nodes;
        for (const char* value :
             {programSelected ? "true" : "false", programSelected ? "false" : "true"})
            tree.replace(tree.find("%s"), 2, value);
        return R"({"current_screen":0,"list":[],"list_title":"文件列表","tree":[)" + tree + "]}";
    };
    EXPECT_EQ(lines[10], dump(false));
    EXPECT_EQ(lines[15], dump(true)) << "select [0, 0] made the program current";

    const QJsonObject read = QJsonDocument::fromJson(QByteArray::fromStdString(lines[12])).object();
    EXPECT_EQ(read["read"].toString(), "TreeView1");
    EXPECT_EQ(QJsonDocument(read["items"].toArray()).toJson(QJsonDocument::Compact),
              QByteArray(R"(["显示屏"])"));
    EXPECT_EQ(lines[18], R"({"error":"no such node","step":15})");
}

}  // namespace

#endif
