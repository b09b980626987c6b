// `probe tabledoc dump` of a document it cannot read, run as a separate
// program: exit 1 with the read's result and why, in the words every reader
// of a table document gives.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <fstream>
#include <string>

#include "../support/probe_run.h"
#include "../support/qt_app.h"
#include "render/table_document.h"
#include "tabledoc/archive.h"
#include "tabledoc/document_header.h"
#include "tabledoc/grid_document.h"

namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A table the grid writes, with the marker after its header spoilt: read
// without a failure raised, its result is that marker, 0.
std::string DocumentWithABadMarker() {
    tabledoc::GridModel model = render::NewTableGrid({}).Model();
    std::string bytes = tabledoc::SaveGridDocument(model, "");
    tabledoc::DocumentArchive header = tabledoc::DocumentArchive::ForStoring();
    tabledoc::SerializeDocumentHeader(header, model.header);
    bytes[header.Position()] = '\0';
    return bytes;
}

TEST(ProbeTabledocDump, ADocumentNotReadSaysWhy) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    tabledoc::GridModel model = render::NewTableGrid({}).Model();
    const std::string whole = tabledoc::SaveGridDocument(model, "");
    struct Case {
        const char* name;
        std::string bytes;
        int result;
    };
    const Case cases[] = {
        {"marker.biaog", DocumentWithABadMarker(), 0},
        {"cut.biaog", whole.substr(0, whole.size() / 2), -1},
        {"text.biaog", "not a table", -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.filePath(c.name).toStdString();
        WriteBytes(path, c.bytes);
        const testsupport::ProbeRun run = testsupport::RunProbe(
            VORLENTA_PROBE, {"tabledoc", "dump", QString::fromStdString(path)});
        EXPECT_EQ(run.status, 1) << run.out;
        const QJsonObject said =
            QJsonDocument::fromJson(QByteArray::fromStdString(run.out)).object();
        EXPECT_EQ(said.value("result").toInt(-99), c.result) << run.out;
        EXPECT_EQ(said.value("error").toString().toStdString(),
                  "无法打开文件“" + path + "”：文件格式不正确")
            << run.out;
    }
}

}  // namespace

#endif
