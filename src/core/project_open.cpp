#include "core/project_open.h"

#include <QFile>
#include <algorithm>
#include <new>
#include <string_view>

#include "core/document_limits.h"
#include "core/file_io.h"
#include "core/project_binary_reader.h"
#include "core/project_document.h"
#include "core/project_whole.h"
#include "core/project_xml_reader.h"
#include "platform/file_errors.h"
#include "platform/out_of_memory.h"
#include "platform/regular_file.h"

namespace core {

namespace {

// The bytes FormOfProject looks at.
constexpr qint64 kFormHeadBytes = 64;

qint64 LargestProject(ProjectForm form) {
    return form == ProjectForm::Xml ? kMaxXmlProjectBytes : kMaxBinaryProjectBytes;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Parses a binary project into `project`; the message when it cannot be read.
Result<void> CheckBinary(std::string_view bytes, CheckedProject& project) {
    auto parsed = binary::ParseBinaryProject(bytes);
    if (!parsed.ok()) return parsed.failure();
    project.form = ProjectForm::Binary;
    project.binary = std::make_shared<binary::ParsedProject>(std::move(parsed).value());
    return Done();
}

// A file that is not well-formed XML: which file, and what its parser found.
std::string UnreadableXml(const std::string& path, const std::string& why) {
    return "无法打开项目文件“" + path + "”：" + why + "。";
}

// The binary reader's own verdicts name no file: the file is named before them.
Failure UnreadableBinary(const std::string& path, const Failure& failure) {
    if (!failure.message.starts_with(kWrongFileType) &&
        !failure.message.starts_with(kWrongFileStructure))
        return failure;
    return Failure{"无法打开项目文件“" + path + "”：" + failure.message};
}

// Walks a binary project's structure from the file before it is read whole:
// a file that stops making sense early, or goes on past its end marker, is
// refused having read no more than that, whatever its size.
Result<void> CheckBinaryFile(const std::string& path, qint64 largest) {
    QFile file;
    if (const std::string refused = platform::OpenRegularFile(path, file); !refused.empty())
        return Failure{platform::FileErrorMessage(platform::FileAction::Open, path, refused)};
    if (file.size() > largest) return TooLargeError(path);
    if (auto checked = binary::CheckBinaryProjectStructure(file); !checked.ok())
        return UnreadableBinary(path, checked.failure());
    return Done();
}

}  // namespace

ProjectForm FormOfProject(const QByteArray& head) {
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) return ProjectForm::Xml;
    qsizetype i = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (i < head.size() && IsBlank(head[i])) ++i;
    if (i < head.size() && head[i] == '<') return ProjectForm::Xml;
    // UTF-16 without a byte-order mark: "<" next to a zero byte.
    if (head.startsWith(QByteArray("\0<", 2)) || head.startsWith(QByteArray("<\0", 2)))
        return ProjectForm::Xml;
    return ProjectForm::Binary;
}

std::string ProjectTooLargeReason(ProjectForm form) {
    return "项目文件将超过 " + std::to_string(LargestProject(form) >> 20) +
           " MB 的上限，保存后无法再打开";
}

void InstallProject(ProjectDocument& document, ProjectContent& project, ProjectForm form,
                    OpenMode mode) {
    // Made whole before it joins the document: no edit, no view hears it.
    MakeWhole(project);
    if (mode == OpenMode::Replace) document.Clear();
    // An empty project adds nothing and selects nothing.
    if (project.empty()) return;
    ProjectFileHooks& hooks = document.Hooks();
    DocumentNode* lastWindow = nullptr;
    for (auto& screen : project) {
        DocumentNode& screenNode = document.AddScreen(std::move(*screen.screen));
        const Scrn& added = *screenNode.Screen();
        document.Pictures().Frame(added).SetSize(added.w, added.h);
        document.SetCurrentScreenFromNode(&screenNode);
        if (hooks.screenRead) hooks.screenRead(*screenNode.Screen());
        for (auto& program : screen.programs) {
            DocumentNode& programNode =
                document.AddProgram(screenNode, std::move(*program.program));
            for (auto& window : program.windows) {
                lastWindow = &document.AddWindow(programNode, std::move(window));
                // The XML reader renders each window as it comes.
                if (form == ProjectForm::Xml) document.SelectAndUpdate(*lastWindow);
            }
        }
    }
    if (document.Empty()) return;
    // The binary reader renders only the window read last.
    if (form == ProjectForm::Binary && lastWindow != nullptr)
        document.SelectAndUpdate(*lastWindow);
    else if (document.Selected() == nullptr || form == ProjectForm::Binary)
        document.SelectAndUpdate(document.Tree().Screen(0));
    document.SetCurrentScreenFromNode(document.Selected());
}

namespace {

Result<CheckedProject> ReadAndCheck(const std::string& path) {
    // The form, told from the first bytes, gives the largest file to take,
    // which is refused before anything more of it is read.
    auto head = ReadFileHead(path, kFormHeadBytes);
    if (!head.ok()) return head.failure();
    // Neither form from its first bytes: refused without reading the rest.
    if (const QByteArray& first = head.value();
        FormOfProject(first) == ProjectForm::Binary &&
        !binary::MayStartBinaryProject(std::string_view(first.constData(), first.size())))
        return UnreadableBinary(path, Failure{kWrongFileType});
    if (FormOfProject(head.value()) == ProjectForm::Binary)
        if (auto walked = CheckBinaryFile(path, kMaxBinaryProjectBytes); !walked.ok())
            return walked.failure();
    auto read = ReadWholeFile(path, LargestProject(FormOfProject(head.value())));
    if (!read.ok()) return read.failure();
    CheckedProject project;
    project.path = path;
    project.bytes = std::move(read).value();
    const QByteArray& bytes = project.bytes;
    // Told again from what was read: the file may have changed in between.
    project.form = FormOfProject(bytes.first(std::min<qsizetype>(bytes.size(), kFormHeadBytes)));
    if (bytes.size() > LargestProject(project.form)) return TooLargeError(path);
    if (project.form == ProjectForm::Xml) {
        auto parsed = ReadProjectXml(bytes);
        if (auto* error = std::get_if<ProjectReadError>(&parsed))
            return Failure{error->where == kWholeDocument
                               ? UnreadableXml(path, error->message)
                               : UnreadableXml(path, error->where + "：" + error->message)};
        project.xml = std::move(std::get<ProjectContent>(parsed));
    } else {
        if (auto checked = CheckBinary(
                std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), project);
            !checked.ok())
            return UnreadableBinary(path, checked.failure());
    }
    return project;
}

}  // namespace

Result<CheckedProject> CheckProjectFile(const std::string& path) {
    // A file within every limit can still ask more memory than there is:
    // that is said, as any other reason the file cannot be opened.
    try {
        return ReadAndCheck(path);
    } catch (const std::bad_alloc&) {
        return Failure{platform::OutOfMemory("无法打开项目文件“" + path + "”")};
    }
}

Result<void> InstallCheckedProject(ProjectDocument& document, CheckedProject& project,
                                   OpenMode mode) {
    if (project.form == ProjectForm::Xml) {
        InstallProject(document, project.xml, project.form, mode);
    } else {
        if (auto extracted = binary::ExtractFiles(*project.binary); !extracted.ok())
            return extracted;
        InstallProject(document, project.binary->screens, project.form, mode);
    }
    document.SetFileName(project.form == ProjectForm::Xml ? project.path : std::string());
    document.MarkUnmodified();
    return Done();
}

Result<ProjectForm> OpenProjectFile(ProjectDocument& document, const std::string& path,
                                    OpenMode mode) {
    auto checked = CheckProjectFile(path);
    if (!checked.ok()) return checked.failure();
    auto& project = checked.value();
    if (auto installed = InstallCheckedProject(document, project, mode); !installed.ok())
        return installed.failure();
    return project.form;
}

Result<void> ReadBinaryProject(std::string_view bytes, ProjectDocument& document) {
    CheckedProject project;
    if (auto checked = CheckBinary(bytes, project); !checked.ok()) return checked;
    return InstallCheckedProject(document, project, OpenMode::Replace);
}

}  // namespace core
