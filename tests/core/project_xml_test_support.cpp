/*
 * Renders a project tree as text, with one line per stored field, so that a test can compare two
 * trees as strings and read the difference. StoredFields walks screens, then programs, then
 * windows in tree order. Each line is prefixed with a path joined by " > ". Dump writes one
 * record's readable fields through its field table. DumpWindow picks an overload by the window's
 * content alternative: a playlist's items, one content record, or nothing. TempAppDir redirects
 * the program folder to its own temporary folder for as long as it lives.
 */
#include "project_xml_test_support.h"

#include <QFile>
#include <filesystem>
#include <sstream>

#include "core/project_xml_fields.h"
#include "platform/app_dir.h"

namespace core::testing {

namespace {

template <class Record>
void Dump(std::ostringstream& out, const std::string& where, const XmlFieldTable<Record>& table,
          const Record& record) {
    // Only fields that have a read function are listed, and each value is the text that the
    // field's write function produces for this record.
    for (const auto& field : table)
        if (field.read)
            out << where << ": " << field.name.toStdString() << "="
                << field.write(record).toStdString() << "\n";
}

template <class Record>
void DumpRecord(std::ostringstream& out, const std::string& at, const Record& record) {
    Dump(out, at, FieldsOf<Record>(), record);
    // The requires-expression is checked at compile time, so record types without a stream member
    // skip this line and still compile.
    if constexpr (requires { record.stream; }) out << at << ": stream=" << record.stream << "\n";
}

template <class Item>
void DumpContent(std::ostringstream& out, const std::string& where, const Playlist<Item>& list) {
    // Items are numbered from 1 in playlist order, so the third item's lines carry the suffix " >
    // 3".
    int n = 0;
    for (const auto& item : list.Items())
        DumpRecord(out, where + " > " + std::to_string(++n), *item);
}

template <class Record>
void DumpContent(std::ostringstream& out, const std::string& where,
                 const std::unique_ptr<Record>& record) {
    // An empty pointer writes nothing, which leaves only the content index line for that window.
    if (record) DumpRecord(out, where + " > content", *record);
}

void DumpContent(std::ostringstream&, const std::string&, const std::monostate&) {}

void DumpWindow(std::ostringstream& out, const std::string& where, const Neir& w) {
    Dump(out, where, WindowFields(), w);
    // The variant index keeps windows of different content kinds apart, even when neither has
    // anything further to dump.
    out << where << ": content index=" << w.content.index() << "\n";
    std::visit([&](const auto& content) { DumpContent(out, where, content); }, w.content);
}

}  // namespace

TempAppDir::TempAppDir() {
    platform::SetAppDirForTesting(dir_.path().toStdString());
}

TempAppDir::~TempAppDir() {
    // Resetting to an empty path stops later code from using the folder that QTemporaryDir removes
    // when dir_ is destroyed right after this body.
    platform::SetAppDirForTesting({});
}

std::string TempAppDir::Path(const std::string& relative) const {
    return (std::filesystem::path(dir_.path().toStdString()) / relative).string();
}

std::string StoredFields(const DocumentTree& tree) {
    std::ostringstream out;
    int s = 0;
    for (const auto& screen : tree.Screens()) {
        const std::string sw = "显示屏 " + std::to_string(++s);
        Dump(out, sw, ScreenFields(), *screen->Screen());
        // Only the frame's width and height are recorded, not its pixels.
        const platform::Bitmap& frame = tree.Pictures().Frame(*screen->Screen());
        out << sw << ": frame=" << frame.Width() << "x" << frame.Height() << "\n";
        int p = 0;
        for (const auto& program : screen->Children()) {
            const std::string pw = sw + " > 节目 " + std::to_string(++p);
            Dump(out, pw, ProgramFields(), *program->Program());
            int n = 0;
            for (const auto& window : program->Children())
                DumpWindow(out, pw + " > 内容 " + std::to_string(++n), *window->Window());
        }
    }
    return out.str();
}

QByteArray ReadBytes(const std::string& path) {
    QFile file(QString::fromStdString(path));
    // A file that cannot be opened gives an empty array, the same result as an empty file.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void WriteBytes(const std::string& path, const QByteArray& bytes) {
    // Missing parent folders are created first; if the open then fails, nothing is written and no
    // error is reported.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    QFile file(QString::fromStdString(path));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

std::string StoredFields(const ProjectDocument& document) {
    return StoredFields(document.Tree());
}

SaveResult SaveXmlAs(ProjectDocument& document, std::string& name,
                     const ProjectNameAsker& askName) {
    // The file name is set before saving so that SaveProjectXml saves under it. Afterwards `name`
    // is overwritten with the document's final file name, which may come from askName.
    document.SetFileName(name);
    const SaveResult result = SaveProjectXml(document, askName);
    name = document.FileName();
    return result;
}

}  // namespace core::testing
