#include "core/project_xml_reader.h"

#include <filesystem>
#include <map>
#include <utility>

#include "core/document_limits.h"
#include "core/file_io.h"
#include "core/project_binary_names.h"
#include "core/project_counts.h"
#include "core/project_paths.h"
#include "core/project_xml_dom.h"
#include "core/project_xml_fields.h"
#include "platform/file_errors.h"
#include "platform/outside_text.h"
#include "platform/quoted_input.h"
#include "tabledoc/grid.h"

namespace core {

namespace {

// Thrown inside the reader only, caught by ReadProjectXml.
struct ReadFailure {
    ProjectReadError error;
};

// Where in the document the reader is: "显示屏 1 > 节目 2 > 内容 1".
class Location {
  public:
    Location Child(const QString& name, size_t index) const {
        Location child = *this;
        if (!child.path_.empty()) child.path_ += " > ";
        child.path_ += name.toStdString() + " " + std::to_string(index + 1);
        return child;
    }
    std::string Attribute(const QString& name) const {
        return path_ + "，属性“" + name.toStdString() + "”";
    }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

// Files hold the attributes in the order they are read, so the attribute at
// the field's own position is tried first.
std::optional<QString> AttributeValue(const XmlElement& element, const QString& name,
                                      qsizetype position) {
    if (position < element.attributes.size() &&
        element.attributes[position].qualifiedName() == name)
        return element.attributes[position].value().toString();
    for (const auto& attribute : element.attributes)
        if (attribute.qualifiedName() == name) return attribute.value().toString();
    return std::nullopt;
}

template <class Record>
void ReadFields(const XmlElement& element, const XmlFieldTable<Record>& table, Record& record,
                const Location& where) {
    for (qsizetype i = 0; i < static_cast<qsizetype>(table.size()); ++i) {
        const auto& field = table[static_cast<size_t>(i)];
        if (!field.read) continue;
        if (auto read = field.read(record, AttributeValue(element, field.name, i)); !read.ok())
            throw ReadFailure{{read.failure().message, where.Attribute(field.name)}};
    }
}

// Screens and windows get pictures of their size once the project is read:
// a size beyond the panel's limits, or beyond what one project may take in
// all, is refused before anything is allocated.
void TakePicture(PictureBudget& budget, int32_t w, int32_t h, const Location& where) {
    if (const auto side = PictureBudget::SideOutside(w, h)) {
        // The binary form holds sizes from zero up: a size below zero is
        // refused here rather than saved as a file that cannot be opened again.
        if (side->value < 0)
            throw ReadFailure{{"值 " + std::to_string(side->value) + " 小于 0",
                               where.Attribute(QString::fromLatin1(side->field))}};
        throw ReadFailure{{"尺寸 " + std::to_string(w) + " x " + std::to_string(h) + " 大于 " +
                               std::to_string(kMaxPictureWidth) + " x " +
                               std::to_string(kMaxPictureHeight),
                           where.Path()}};
    }
    if (!budget.Take(w, h)) throw ReadFailure{{"项目中显示屏和窗口的总面积太大", where.Path()}};
}

// The item files of one project, each read once however many items name it
// (under whichever spelling: "C:\LED\rtf\1.rtf" and "rtf/1.rtf" are one
// file): items naming one file take what that one read gave.
class ItemFileReads {
  public:
    const Result<QByteArray>& Read(const std::string& path, qint64 maxBytes) {
        auto key =
            std::make_pair(std::filesystem::path(path).lexically_normal().string(), maxBytes);
        auto read = reads_.find(key);
        if (read == reads_.end()) read = reads_.emplace(key, ReadWholeFile(path, maxBytes)).first;
        return read->second;
    }

  private:
    std::map<std::pair<std::string, qint64>, Result<QByteArray>> reads_;
};

std::string ItemFilePath(const XmlElement& element) {
    return MapStoredPath(element.text.toStdString());
}

const QByteArray& LoadItemFile(const std::string& path, const Location& where,
                               ItemFileReads& files) {
    const auto& bytes = files.Read(path, kMaxTextFileBytes);
    if (!bytes.ok()) throw ReadFailure{{bytes.failure().message, where.Path() + "，文本文件"}};
    return bytes.value();
}

// A single-line or static text as the window keeps it and a save writes it
// again, refused when that form would be too large to read back.
std::string LoadItemText(const XmlElement& element, const Location& where, ItemFileReads& files) {
    const std::string path = ItemFilePath(element);
    const std::string text = platform::OutsideTextUtf8(LoadItemFile(path, where, files));
    if (const auto why = KeptTextTooLarge(text))
        throw ReadFailure{{platform::FileErrorMessage(platform::FileAction::Open, path, *why),
                           where.Path() + "，文本文件"}};
    return KeptText(text);
}

// The table document a table item names, as its file holds it. A file that is
// missing or cannot be read leaves the item none: the item's file is then
// the table, refused or shown as new where it is drawn, as it always was.
std::string LoadTableDocument(const Biaog& item, ItemFileReads& files) {
    if (item.FileName.empty()) return {};
    const auto& bytes = files.Read(item.FileName, static_cast<qint64>(tabledoc::kMaxDocumentBytes));
    return bytes.ok() ? bytes.value().toStdString() : std::string();
}

// Reads an item or content element into a new record: its attributes by
// name, and for texts the file that the element text names.
template <class Record>
std::unique_ptr<Record> ReadItemElement(const XmlElement& element, const Location& where,
                                        ItemFileReads& files) {
    auto record = std::make_unique<Record>();
    ReadFields(element, FieldsOf<Record>(), *record, where);
    if constexpr (std::is_same_v<Record, Dongh>) {
        // The stem names the animation's frame files in "gif": it stays there.
        if (!record->bianh.empty() && !binary::IsPlainFileName(record->bianh))
            throw ReadFailure{
                {"动画帧文件名" + platform::QuotedInput(record->bianh) + "会离开“gif”文件夹",
                 where.Attribute(QStringLiteral("bianh"))}};
    }
    if constexpr (std::is_same_v<Record, Wenb>)
        record->stream = LoadItemFile(ItemFilePath(element), where, files).toStdString();
    if constexpr (std::is_same_v<Record, Biaog>)
        record->document = LoadTableDocument(*record, files);
    if constexpr (std::is_same_v<Record, DHWenb> || std::is_same_v<Record, JZWenb>)
        record->stream = LoadItemText(element, where, files);
    return record;
}

// A list kind reads every child, whatever its name, as an item of the list.
template <class Item>
void ReadContent(const XmlElement& element, Playlist<Item>& list, const Location& where,
                 ItemFileReads& files) {
    for (size_t i = 0; i < element.children.size(); ++i) {
        const XmlElement& child = element.children[i];
        list.Append(ReadItemElement<Item>(child, where.Child(child.name, i), files));
    }
}

// A one-record kind reads its first child only; without one it keeps no content.
template <class Record>
void ReadContent(const XmlElement& element, std::unique_ptr<Record>& record, const Location& where,
                 ItemFileReads& files) {
    if (element.children.empty()) return;
    const XmlElement& child = element.children.front();
    record = ReadItemElement<Record>(child, where.Child(child.name, 0), files);
}

// "温湿度" and unknown kinds have no content.
void ReadContent(const XmlElement&, std::monostate&, const Location&, ItemFileReads&) {}

std::unique_ptr<Neir> ReadWindowElement(const XmlElement& element, const Location& where,
                                        PictureBudget& budget, ItemFileReads& files) {
    auto window = std::make_unique<Neir>();
    ReadFields(element, WindowFields(), *window, where);
    TakePicture(budget, window->w, window->h, where);
    window->content = EmptyContentFor(window->Kind());
    std::visit([&](auto& content) { ReadContent(element, content, where, files); },
               window->content);
    return window;
}

ProgramContent ReadProgramElement(const XmlElement& element, const Location& where,
                                  PictureBudget& budget, ItemFileReads& files) {
    ProgramContent program{std::make_unique<Prgrm>(), {}};
    ReadFields(element, ProgramFields(), *program.program, where);
    for (size_t i = 0; i < element.children.size(); ++i) {
        const XmlElement& child = element.children[i];
        program.windows.push_back(
            ReadWindowElement(child, where.Child(child.name, i), budget, files));
    }
    return program;
}

ScreenContent ReadScreenElement(const XmlElement& element, const Location& where,
                                PictureBudget& budget, ItemFileReads& files) {
    ScreenContent screen{std::make_unique<Scrn>(), {}};
    ReadFields(element, ScreenFields(), *screen.screen, where);
    TakePicture(budget, screen.screen->w, screen.screen->h, where);
    for (size_t i = 0; i < element.children.size(); ++i) {
        const XmlElement& child = element.children[i];
        screen.programs.push_back(
            ReadProgramElement(child, where.Child(child.name, i), budget, files));
    }
    return screen;
}

}  // namespace

std::string DecodeItemText(const QByteArray& bytes) {
    // The memos keep their lines ended by CR LF; a file's own line ends are
    // taken alike, whatever system wrote it.
    return KeptText(platform::OutsideTextUtf8(bytes));
}

std::variant<ProjectContent, ProjectReadError> ReadProjectXml(const QByteArray& bytes) {
    auto parsed = ParseXmlDocument(bytes);
    if (!parsed.ok()) return ProjectReadError{parsed.failure().message, kWholeDocument};
    const XmlElement& root = parsed.value();
    ProjectContent project;
    PictureBudget budget;
    ItemFileReads files;
    try {
        for (size_t i = 0; i < root.children.size(); ++i) {
            const XmlElement& child = root.children[i];
            project.push_back(
                ReadScreenElement(child, Location().Child(child.name, i), budget, files));
        }
    } catch (ReadFailure& failure) {
        return std::move(failure.error);
    }
    return project;
}

}  // namespace core
