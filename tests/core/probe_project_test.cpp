// The probe's commands over project files, run as a separate program: the
// settings block of a screen read from either project form, and bad project
// files reported as messages rather than aborting the probe.
#ifdef VORLENTA_PROBE

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringEncoder>
#include <filesystem>

#include "../support/address_sanitizer.h"
#include "../support/process_wait.h"
#include "core/document_limits.h"
#include "core/document_tree.h"
#include "core/new_window.h"
#include "core/project_binary_writer.h"
#include "core/project_xml_file.h"
#include "core/project_xml_writer.h"
#include "project_xml_test_support.h"

namespace core::testing {
namespace {

struct ProbeRun {
    int status = -1;
    bool crashed = true;
    std::string out;
    std::string err;
};

ProbeRun RunProbe(const QStringList& args) {
    QProcess process;
    process.start(VORLENTA_PROBE, args);
    EXPECT_TRUE(testsupport::WaitForEnd(process, testsupport::CommandText("probe", args)));
    return {process.exitCode(),
            process.exitStatus() != QProcess::NormalExit || process.state() != QProcess::NotRunning,
            process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

class ProbeProject : public ::testing::Test {
  protected:
    void SetUp() override {
        // Two screens without windows: nothing is extracted beside the probe.
        Scrn second = NewScreen();
        second.Name = "第二屏";
        second.w = 256;
        second.h = 64;
        second.IP = "10.0.0.7";
        tree.AddProgram(tree.AddScreen(NewScreen()), NewProgram());
        tree.AddScreen(std::move(second));
    }

    QString Path(const char* name) const { return QString::fromStdString(app.Path(name)); }

    TempAppDir app;
    DocumentTree tree;
};

TEST_F(ProbeProject, SettingsBlockOfAScreenFromEitherForm) {
    ASSERT_TRUE(WriteProjectXmlFile(tree, app.Path("p.xml.qm")).ok());
    ASSERT_TRUE(SaveBinaryProject(app.Path("p.bin.qm"), tree).ok);
    const QRegularExpression form(QStringLiteral("^\\{\"hex\": \"[0-9a-f]{1024}\"\\}\n$"));
    for (const char* screen : {"0", "1"}) {
        SCOPED_TRACE(screen);
        const ProbeRun xml = RunProbe({"settings-block", "encode", Path("p.xml.qm"), screen});
        const ProbeRun binary = RunProbe({"settings-block", "encode", Path("p.bin.qm"), screen});
        EXPECT_EQ(xml.status, 0) << xml.err;
        EXPECT_EQ(binary.status, 0) << binary.err;
        EXPECT_TRUE(form.match(QString::fromStdString(xml.out)).hasMatch()) << xml.out;
        EXPECT_EQ(binary.out, xml.out);
    }
    EXPECT_NE(RunProbe({"settings-block", "encode", Path("p.xml.qm"), "0"}).out,
              RunProbe({"settings-block", "encode", Path("p.xml.qm"), "1"}).out);
}

TEST_F(ProbeProject, BadProjectsAreMessagesAndExitOne) {
    WriteBytes(app.Path("notxml.qm"), "<a><b></a>");
    WriteBytes(app.Path("notbinary.qm"), QByteArray("\x06\x00\x00\x00garbage", 11));
    Scrn wide = NewScreen();
    wide.w = 100000;
    DocumentTree tooWide;
    tooWide.AddScreen(std::move(wide));
    ASSERT_TRUE(WriteProjectXmlFile(tooWide, app.Path("wide.qm")).ok());
    struct Case {
        const char* file;
        const char* message;  // part of what the probe says on stderr
    };
    const Case cases[] = {
        {"notxml.qm", "notxml.qm”：第 1 行"},
        {"notbinary.qm", "文件类型不对!"},
        {"wide.qm", "wide.qm”：显示屏 1：尺寸 100000 x 128 大于 1800 x 512"},
        {"missing.qm", "无法打开文件“"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ProbeRun run = RunProbe({"settings-block", "encode", Path(c.file), "0"});
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    ASSERT_TRUE(WriteProjectXmlFile(tree, app.Path("p.qm")).ok());
    const ProbeRun noScreen = RunProbe({"settings-block", "encode", Path("p.qm"), "2"});
    EXPECT_EQ(noScreen.status, 1);
    EXPECT_NE(noScreen.err.find("has no screen 2"), std::string::npos) << noScreen.err;
}

// The gateway MAC reaches the block as the one MAC it names, whatever its
// spelling; a text that names none gives no block and a message naming the
// field, in either project form.
TEST_F(ProbeProject, SettingsBlockReadsTheGatewayMacAsEveryMacIsRead) {
    const auto encoded = [this](const std::string& mac, const char* form) {
        tree.Screen(0).Screen()->WGMAC = mac;
        const std::string path = app.Path(form);
        if (std::string(form) == "p.xml.qm") {
            EXPECT_TRUE(WriteProjectXmlFile(tree, path).ok());
        } else {
            EXPECT_TRUE(SaveBinaryProject(path, tree).ok);
        }
        return RunProbe({"settings-block", "encode", QString::fromStdString(path), "0"});
    };
    for (const char* form : {"p.xml.qm", "p.bin.qm"}) {
        SCOPED_TRACE(form);
        const ProbeRun plain = encoded("02-AB-CD-EF-00-77", form);
        ASSERT_EQ(plain.status, 0) << plain.err;
        // Bytes 143-148 of the block, two hex digits each after {"hex": ".
        EXPECT_EQ(plain.out.substr(9 + 2 * 143, 12), "02abcdef0077") << plain.out;
        for (const char* same : {"02ABCDEF0077", "02:AB:CD:EF:00:77", " 02-ab-cd-ef-00-77 "}) {
            const ProbeRun run = encoded(same, form);
            EXPECT_EQ(run.status, 0) << same << ": " << run.err;
            EXPECT_EQ(run.out, plain.out) << same;
        }
        for (const char* refused : {"02:AB:CD:EF:00", "2-AB-CD-EF-0-77"}) {
            const ProbeRun run = encoded(refused, form);
            EXPECT_EQ(run.status, 1) << refused;
            EXPECT_EQ(run.out, "") << refused;
            EXPECT_NE(run.err.find(std::string("的网关MAC：“") + refused + "”不是有效的MAC地址"),
                      std::string::npos)
                << run.err;
        }
    }
}

TEST_F(ProbeProject, ProjectReadTakesXmlInAnyEncodingItDeclares) {
    auto written = WriteProjectXml(tree);
    const QString text = QString::fromUtf8(written.value());
    for (const char* encoding : {"UTF-8", "UTF-16LE", "UTF-16BE"}) {
        for (const bool mark : {false, true}) {
            SCOPED_TRACE(std::string(encoding) + (mark ? " with mark" : ""));
            QStringEncoder encoder(
                encoding, mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
            const QString declared =
                QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(encoding) + text;
            WriteBytes(app.Path("p.qm"), encoder.encode(declared));
            const ProbeRun run = RunProbe({"project", "read", Path("p.qm")});
            EXPECT_EQ(run.status, 0) << run.out;
            EXPECT_NE(run.out.find("第二屏"), std::string::npos) << run.out;
        }
    }
}

// A window's name is as long as its characters, in the file's every
// encoding: 4096 "名" read, one more is refused naming the count.
TEST_F(ProbeProject, ProjectReadCountsAValuesCharacters) {
    for (const int64_t length : {kMaxXmlValueChars, kMaxXmlValueChars + 1}) {
        SCOPED_TRACE(length);
        DocumentTree named;
        DocumentNode& program = named.AddProgram(named.AddScreen(NewScreen()), NewProgram());
        auto window = NewWindow(WindowCommand::PictureText, *program.Parent()->Screen());
        window->Name = "窗";
        named.AddWindow(program, std::move(window));
        QByteArray bytes = WriteProjectXml(named).value();
        bytes.replace("Name=\"窗\"", "Name=\"" + QString(length, QChar(u'名')).toUtf8() + "\"");
        for (const char* encoding : {"UTF-8", "UTF-16LE", "GB18030"}) {
            SCOPED_TRACE(encoding);
            // The writer gives no declaration: the file's encoding is named here.
            const QByteArray declared =
                QByteArray("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\n" + bytes;
            QStringEncoder encoder(encoding);
            WriteBytes(app.Path("p.qm"), encoder.encode(QString::fromUtf8(declared)));
            const ProbeRun run = RunProbe({"project", "read", Path("p.qm")});
            if (length == kMaxXmlValueChars) {
                EXPECT_EQ(run.status, 0) << run.err.substr(0, 300);
                continue;
            }
            EXPECT_EQ(run.status, 1);
            EXPECT_NE((run.out + run.err).find("的属性值有 4097 个字符，超过能用的 4096 个"),
                      std::string::npos)
                << run.out.substr(0, 300) << run.err.substr(0, 300);
        }
    }
}

// The probe reads the one text the reader decoded: an encoding named by a
// reference is refused by its name, a value is as long as the characters
// the parser makes of it (a line end CR LF one), and levels nested past the
// limit are refused by their count.
TEST_F(ProbeProject, ProjectReadGivesTheVerdictOfTheTextItDecoded) {
    const QByteArray written = WriteProjectXml(tree).value();
    QByteArray lines;
    for (int k = 0; k < 100; ++k) lines += QByteArray(39, 'x') + "\r\n";
    const QByteArray crlfName = lines + QByteArray(kMaxXmlValueChars - 4000, 'x');
    QByteArray nested = written;
    const qsizetype screenEnd = nested.indexOf("</显示屏>");
    nested.insert(screenEnd, QByteArray("<a>").repeated(kMaxXmlDepth) +
                                 QByteArray("</a>").repeated(kMaxXmlDepth));
    const struct {
        const char* what;
        QByteArray bytes;
        int status;
        std::string said;  // part of what the probe says
    } cases[] = {
        {"an encoding named by a reference",
         "<?xml version=\"1.0\" encoding=\"UTF&#45;7\"?>\n" + written, 1,
         "文件声明的编码“UTF&#45;7”无法识别"},
        {"a name of 4096 characters as read, line ends CR LF",
         QByteArray(written).replace("Name=\"第二屏\"", "Name=\"" + crlfName + "\""), 0,
         "\"Name\": \"xxx"},
        {"levels nested past the limit", nested, 1,
         "项目的元素嵌套有 " + std::to_string(kMaxXmlDepth + 2) + " 层，超过能用的 " +
             std::to_string(kMaxXmlDepth) + " 层"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(app.Path("p.qm"), c.bytes);
        const ProbeRun run = RunProbe({"project", "read", Path("p.qm")});
        EXPECT_FALSE(run.crashed);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE((run.out + run.err).find(c.said), std::string::npos)
            << run.out.substr(0, 300) << run.err.substr(0, 300);
    }
}

// A binary project without a screen, as the program writes it, reads back.
TEST_F(ProbeProject, ProjectReadTakesABinaryProjectWithoutScreens) {
    ASSERT_TRUE(SaveBinaryProject(app.Path("empty.qm"), DocumentTree{}).ok);
    const ProbeRun run = RunProbe({"project", "read", Path("empty.qm")});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("\"screens\": [\n    ]"), std::string::npos) << run.out;
}

// A value the binary form holds but XML cannot (a control character of a
// field) is never written as something else: write-xml fails naming the
// record, the field and the character, and leaves no file; a value XML holds
// (a tab, the line breaks) reads back as it was.
TEST_F(ProbeProject, WriteXmlRefusesAValueXmlCannotHoldAndKeepsTheRest) {
    struct Case {
        const char* what;
        std::string rg;
        const char* refusal;  // nullptr: written, and read back the same
    };
    const Case cases[] = {
        {"a vertical tab", "G\x0bR", "显示屏“1”的 RG 有字符 U+000B，XML 项目文件存不下"},
        {"an escape", "\x1b", "显示屏“1”的 RG 有字符 U+001B，XML 项目文件存不下"},
        {"a tab and the line breaks", "G\tR\r\n+", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentTree source;
        Scrn screen = NewScreen();
        screen.Name = "1";
        screen.RG = c.rg;
        source.AddScreen(std::move(screen));
        ASSERT_TRUE(SaveBinaryProject(app.Path("control.bin.qm"), source).ok);
        std::filesystem::remove(app.Path("control.qm"));
        const ProbeRun run =
            RunProbe({"project", "write-xml", Path("control.bin.qm"), Path("control.qm")});
        EXPECT_FALSE(run.crashed);
        if (c.refusal != nullptr) {
            EXPECT_EQ(run.status, 1) << run.out;
            EXPECT_NE(run.out.find(c.refusal), std::string::npos) << run.out;
            EXPECT_FALSE(std::filesystem::exists(app.Path("control.qm")));
            continue;
        }
        ASSERT_EQ(run.status, 0) << run.out;
        const ProbeRun binary = RunProbe({"project", "read", Path("control.bin.qm")});
        const ProbeRun xml = RunProbe({"project", "read", Path("control.qm")});
        EXPECT_EQ(xml.status, 0) << xml.out;
        EXPECT_EQ(xml.out, binary.out);
    }
}

// The largest resident size of the probes this process has run and waited for.
long ChildrenPeakKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// A file of a thousand million bytes and more, of either form, is refused as
// too large, naming it, before it is read: the probe never holds a fraction
// of it. The files are sparse and cost no disk.
TEST_F(ProbeProject, ProjectReadRefusesAFileLargerThanAnyProjectBeforeReadingIt) {
    const struct {
        const char* file;
        QByteArray head;
    } cases[] = {
        {"huge-binary.qm", QByteArray("\x06\0\0\0\xCF\xD4\xCA\xBE\xC6\xC1", 10)},
        {"huge-xml.qm", QByteArray("<?xml version=\"1.0\"?>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteBytes(app.Path(c.file), c.head);
        std::filesystem::resize_file(app.Path(c.file), uintmax_t{1} << 30);
        const ProbeRun run = RunProbe({"project", "read", Path(c.file)});
        std::filesystem::remove(app.Path(c.file));
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find("无法打开文件“" + app.Path(c.file) + "”：文件太大"),
                  std::string::npos)
            << run.out;
        EXPECT_LT(ChildrenPeakKilobytes(), 256 * 1024) << "the probe read the file";
    }
}

#ifdef FAILING_ALLOC
// A project within every limit that still asks more memory than there is:
// each command says so and ends with status 1, not by the runtime's abort.
// The allocation fails by the test's choice (a preloaded allocator refusing
// anything of 8 MB or more), so no memory is used to get there.
TEST_F(ProbeProject, RunningOutOfMemoryIsSaidNotAnAbort) {
    if (testsupport::kAddressSanitizer)
        GTEST_SKIP() << "AddressSanitizer has its own allocator, which a preload cannot replace";
    QByteArray project = WriteProjectXml(tree).value();
    project.insert(project.indexOf("<Halvorin"), "<!--" + QByteArray(16 << 20, ' ') + "-->\n");
    WriteBytes(app.Path("large.qm"), project);
    const QStringList commands[] = {
        {"project", "read", Path("large.qm")},
        {"project", "write-xml", Path("large.qm"), Path("out.qm")},
        {"project", "write-binary", Path("large.qm"), Path("out.bin")},
        {"compile", Path("large.qm"), Path("out.dat"), "--work", Path("")},
    };
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.join(' ').toStdString());
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("LD_PRELOAD", FAILING_ALLOC);
        environment.insert("VORLENTA_FAIL_ALLOCATION_AT", QString::number(8 << 20));
        process.setProcessEnvironment(environment);
        process.start(VORLENTA_PROBE, command);
        ASSERT_TRUE(testsupport::WaitForEnd(process, testsupport::CommandText("probe", command)));
        const std::string out = process.readAllStandardOutput().toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << out;
        EXPECT_EQ(process.exitCode(), 1) << out;
        EXPECT_NE(out.find("无法打开项目文件“" + app.Path("large.qm") + "”：内存不足"),
                  std::string::npos)
            << out;
    }
}
#endif  // FAILING_ALLOC

}  // namespace
}  // namespace core::testing

#endif  // VORLENTA_PROBE
