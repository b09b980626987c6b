// Every writer of a file the user chose or the program keeps hands on what a
// save that counts still has to say: in a folder the user may write in but
// not read, each save succeeds and its warning names the file, for the
// caller to show.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "../support/qt_app.h"
#include "../support/special_files.h"
#include "border/pattern.h"
#include "core/document_tree.h"
#include "core/file_io.h"
#include "core/project_binary_writer.h"
#include "core/project_document.h"
#include "core/project_xml_file.h"
#include "core/screen_records.h"
#include "encode/offline_file_sink.h"
#include "link/card_export.h"
#include "platform/app_dir.h"
#include "render/table_document.h"
#include "tabledoc/grid.h"

namespace {

namespace fs = std::filesystem;
using testsupport::PutBytes;

// A save: its failure, or the warning it handed on.
struct Said {
    // Of fills only one of the two fields: failure on an error, warning on success. That lets the
    // check for an empty failure tell the outcomes apart.
    std::string failure;
    std::string warning;
};

// A failed Result gives its failure message; a successful one gives the text obtained from Take()
// on its SaveWarning.
Said Of(core::Result<core::SaveWarning> result) {
    if (!result.ok()) return {result.failure().message, {}};
    return {{}, result.value().Take()};
}

// ExportResult carries ok, message and warning as plain fields, and they are mapped the same way.
Said Of(const cardlink::ExportResult& result) {
    return result.ok ? Said{{}, result.warning} : Said{result.message, {}};
}

// A named save, the file name it writes inside its folder, and the call that performs it. The test
// expects that file to exist afterwards and the warning to name it.
struct WriterCase {
    const char* name;
    const char* file;  // in the folder
    std::function<Said(const fs::path& folder)> save;
};

// The project is static and built only when still empty. Both project cases therefore share one
// project with one screen holding one program, and repeated calls add nothing more.
core::ProjectDocument& SmallProject() {
    static core::ProjectDocument project;
    if (project.Empty()) {
        core::DocumentNode& screen = project.AddScreen(core::NewScreen());
        project.AddProgram(screen, core::NewProgram());
    }
    return project;
}

// Built once on first use; each lambda writes into whatever folder it is given.
const std::vector<WriterCase>& Cases() {
    static const std::vector<WriterCase> cases = {
        {"table", "表格.biaog",
         [](const fs::path& folder) {
             tabledoc::Grid grid;
             return Of(render::SaveTableGrid(grid, (folder / "表格.biaog").string()));
         }},
        {"XML project", "工程.qm",
         [](const fs::path& folder) {
             return Of(
                 core::WriteProjectXmlFile(SmallProject().Tree(), (folder / "工程.qm").string()));
         }},
        {"binary project", "二进制.qm",
         [](const fs::path& folder) {
             // The binary save reports through its own result type, so it is converted here
             // instead of through Of.
             const core::BinarySaveResult saved =
                 core::SaveBinaryProject(folder / "二进制.qm", SmallProject().Tree());
             return saved.ok ? Said{{}, saved.warning} : Said{saved.message, {}};
         }},
        {"rich text", "文本.rtf",
         [](const fs::path& folder) {
             return Of(core::WriteFileAtomically((folder / "文本.rtf").string(),
                                                 QByteArray("{\\rtf1 x}")));
         }},
        {"border pattern", "边框.bmp",
         [](const fs::path& folder) {
             core::Prgrm program = core::NewProgram();
             program.rim_w = 24;
             program.rim_h = 8;
             return Of(border::SavePatternPicture(program, (folder / "边框.bmp").string()));
         }},
        {"offline data file", "显示屏0.bin",
         [](const fs::path& folder) {
             encode::FileSectorSink sink((folder / "显示屏0.bin").string());
             std::array<uint8_t, encode::kSectorSize> sector{};
             // Four zeroed sectors are appended and their results set aside. Only Commit decides
             // failure, with Error() as its text, and a success takes the sink's warning.
             for (int i = 0; i < 4; ++i) static_cast<void>(sink.Append(sector));
             if (!sink.Commit()) return Said{sink.Error(), {}};
             return Said{{}, sink.TakeWarning().Take()};
         }},
        {"U盘 export", "ledqmt.bin",
         [](const fs::path& folder) {
             // The source lies in the readable root, outside the unreadable folder the export
             // copies into, and the file is expected to arrive as ledqmt.bin.
             const fs::path source = folder.parent_path() / "source.bin";
             return Of(cardlink::CopyToUdisk(source.string(), folder.string()));
         }},
        {"card clock file", "time.txt",
         [](const fs::path& folder) {
             return Of(cardlink::WriteTimeFile(folder.string(), "2026-12-13-08-00-00-1"));
         }},
    };
    return cases;
}

TEST(SaveWarnings, EverySaveHandsOnThatItsFolderCouldNotBeSynced) {
    testsupport::EnsureQtApp<QGuiApplication>();
    QTemporaryDir dir;
    const fs::path root(dir.path().toStdString());
    // Points the program's folder at the temporary root. It is reset to empty both before a skip
    // and after the loop.
    platform::SetAppDirForTesting(root);
    // 8 × 512 = 4096 bytes for the U盘 export to copy.
    PutBytes(root / "source.bin", std::string(8 * 512, '\x33'));
    for (const WriterCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root / c.name;
        fs::create_directories(folder);
        // The owner may write and search but not read. Files can be created inside, but the folder
        // cannot be opened for reading, which the expected 权限不够 warning reports.
        fs::permissions(folder, fs::perms::owner_write | fs::perms::owner_exec);
        Said said;
        const std::string why =
            testsupport::RunBoundByFilePermissions([&] { said = c.save(folder); });
        // Full rights come back before any check or skip, so the temporary folder can be listed
        // and removed at cleanup.
        fs::permissions(folder, fs::perms::owner_all);
        if (!why.empty()) {
            platform::SetAppDirForTesting({});
            GTEST_SKIP() << why;
        }
        EXPECT_EQ(said.failure, "");
        const fs::path file = folder / c.file;
        // The whole warning is compared, including the file's full path between the quotes.
        EXPECT_EQ(said.warning,
                  "文件“" + file.string() + "”已保存，但无法同步它所在的文件夹：权限不够");
        EXPECT_TRUE(fs::exists(file));
    }
    platform::SetAppDirForTesting({});
}

}  // namespace
