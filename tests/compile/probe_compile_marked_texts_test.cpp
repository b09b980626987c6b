// probe compile of single-line and static text windows whose text files are
// written in UTF-16 or UTF-32 with their mark, or end their lines with a CR
// alone, builds what the same text in UTF-8 builds.
#include <gtest/gtest.h>

#include <QStringEncoder>
#include <fstream>

#include "../support/probe_run.h"
#include "compile_fixture.h"
#include "core/project_save.h"

namespace compiletest {
namespace {

// Parameterised by window command, so the one test below runs once per instance at the end of the
// file, each with its own tree and work folder.
class ProbeCompileMarkedTextTest : public CompileTest,
                                   public ::testing::WithParamInterface<core::WindowCommand> {
  protected:
    // Builds the project with the window's text file holding `bytes`.
    std::vector<uint8_t> BuildWith(const std::string& textFile, const QByteArray& bytes,
                                   const QString& project, const std::string& out) {
        {
            // The block closes the stream before the probe runs, so the whole file is on disk;
            // binary and trunc write the bytes exactly as given, with no line-end translation and
            // no tail left from longer earlier content.
            std::ofstream file(textFile, std::ios::binary | std::ios::trunc);
            file.write(bytes.constData(), bytes.size());
        }
        // The fixed --at time keeps two builds of the same text comparable byte for byte, whenever
        // they run.
        const auto run =
            testsupport::RunProbe(VORLENTA_PROBE, {"compile", project, QString::fromStdString(out),
                                                   "--at", "2026-01-02 03:04:05", "--work",
                                                   QString::fromStdString(Work().string())});
        // A failed run is only recorded; its output is still read and returned, so it also shows
        // as a byte mismatch.
        EXPECT_EQ(run.status, 0) << run.out;
        return ReadBytes(out);
    }
};

// The mark's length is passed rather than measured because the UTF-32 marks hold zero bytes, where
// a C string length would stop.
QByteArray Marked(const char* mark, qsizetype markBytes, QStringConverter::Encoding encoding,
                  const QString& text) {
    QStringEncoder encoder(encoding);
    return QByteArray(mark, markBytes) + encoder.encode(text);
}

TEST_P(ProbeCompileMarkedTextTest, BuildsWhatTheUtf8TextBuilds) {
    core::Neir& window = AddWindow(AddProgram(AddScreen()), GetParam(), 0, 0, 64, 32);
    const std::string utf8 = "中文AB\r\n第二行";
    // A single-line window holds DHWenb content, otherwise JZWenb, so the same UTF-8 text with CR
    // LF goes into whichever content the command made.
    if (auto* line = window.Content<core::DHWenb>())
        line->stream = utf8;
    else
        window.Content<core::JZWenb>()->stream = utf8;
    // The save gives the text a new file, which the project names.
    const auto project = Work() / "p.xml";
    // The test requires exactly one new file name and no warning; that file is what BuildWith
    // rewrites for every variant.
    auto saved = core::SaveProjectFiles(tree_.Tree(), project.string());
    ASSERT_TRUE(saved.ok()) << saved.failure().message;
    EXPECT_TRUE(saved.value().warning.Take().empty());
    ASSERT_EQ(saved.value().newNames.size(), 1u);
    const std::string textFile = saved.value().newNames[0].name;
    const QString projectPath = QString::fromStdString(project.string());

    // The baseline build, with the text file holding the UTF-8 bytes; every variant below must
    // match it.
    const std::vector<uint8_t> expected =
        BuildWith(textFile, QByteArray::fromStdString(utf8), projectPath, OutPath().string());
    ASSERT_FALSE(expected.empty());
    const QString text = QString::fromStdString(utf8);
    const std::pair<const char*, QByteArray> files[] = {
        {"utf-16 le", Marked("\xFF\xFE", 2, QStringConverter::Utf16LE, text)},
        {"utf-16 be", Marked("\xFE\xFF", 2, QStringConverter::Utf16BE, text)},
        {"utf-32 le", Marked("\xFF\xFE\x00\x00", 4, QStringConverter::Utf32LE, text)},
        {"utf-32 be", Marked("\x00\x00\xFE\xFF", 4, QStringConverter::Utf32BE, text)},
        {"a CR alone", QByteArray("\xE4\xB8\xAD\xE6\x96\x87"
                                  "AB\r\xE7\xAC\xAC\xE4\xBA\x8C\xE8\xA1\x8C")},
    };
    // Each variant builds into marked.bin so OutPath keeps the baseline; only the text file
    // changes, never the project.
    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        EXPECT_EQ(BuildWith(textFile, bytes, projectPath, (Work() / "marked.bin").string()),
                  expected);
    }
}

INSTANTIATE_TEST_SUITE_P(TextWindows, ProbeCompileMarkedTextTest,
                         ::testing::Values(core::WindowCommand::SingleLineText,
                                           core::WindowCommand::StaticText));

}  // namespace
}  // namespace compiletest
