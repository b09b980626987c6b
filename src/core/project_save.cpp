#include "core/project_save.h"

#include <QByteArray>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <type_traits>
#include <utility>
#include <variant>

#include "core/document_limits.h"
#include "core/project_counts.h"
#include "core/project_document.h"
#include "core/project_open.h"
#include "core/project_paths.h"
#include "core/project_xml_reader.h"
#include "core/project_xml_writer.h"
#include "core/table_file_name.h"
#include "core/xml_tag_scan.h"
#include "platform/app_dir.h"
#include "platform/file_errors.h"
#include "platform/files/file_faults.h"

namespace core {

namespace {

namespace fs = std::filesystem;

// How a record's file reads back into it: text items and tables take its
// bytes as they are; single-line and static texts its text as the reader
// keeps it (DecodeItemText: any encoding, every line break CR LF).
enum class FileForm { Bytes, Text };

// The files the records name, each read once however many items name it,
// under whichever spelling: what a save compares its items with.
class NamedFiles {
  public:
    // Whether the file `path` reads back as `content`.
    bool Hold(const std::string& path, FileForm form, const std::string& content) {
        const QByteArray* bytes = Read(path);
        if (bytes == nullptr) return false;
        if (form == FileForm::Bytes)
            return bytes->size() == static_cast<qsizetype>(content.size()) &&
                   std::equal(content.begin(), content.end(), bytes->constBegin());
        return DecodeItemText(*bytes) == content;
    }

  private:
    const QByteArray* Read(const std::string& path) {
        auto [read, added] = reads_.try_emplace(fs::path(path).lexically_normal().string());
        if (added) {
            // A file that cannot be read (missing, too large, not a regular
            // file) holds nothing of the item's.
            auto bytes = ReadWholeFile(path, kMaxTextFileBytes);
            if (bytes.ok()) read->second = std::move(bytes).value();
        }
        return read->second ? &*read->second : nullptr;
    }

    std::map<std::string, std::optional<QByteArray>> reads_;
};

// An item that gets a new file (or, a table without a document and without
// a name, a new name only).
struct NewFile {
    NodeId window = kNoNode;
    size_t row = kContentRecord;
    const void* record = nullptr;
    const char* extension = ".rtf";
    QByteArray bytes;
    bool written = true;  // false: a name only, no file
    std::string name;
    bool made = false;  // this save made the file
};

// The item files of one save: which items keep their files and which get
// new ones, the new files made, and removed again unless the save counts.
class ItemFilesOfSave {
  public:
    explicit ItemFilesOfSave(const DocumentTree& tree) {
        for (DocumentNode* window : tree.NodesOfLevel(NodeLevel::Window))
            std::visit([&](const auto& content) { PlanContent(window->Id(), content); },
                       window->Window()->content);
    }
    ItemFilesOfSave(const ItemFilesOfSave&) = delete;
    ItemFilesOfSave& operator=(const ItemFilesOfSave&) = delete;

    // A save that did not count leaves no file it made.
    ~ItemFilesOfSave() {
        if (kept_) return;
        for (const NewFile& file : files_)
            if (file.made) platform::RemoveMadeFile(file.name);
    }

    // Names for the new files, none of them taken, no two alike.
    Result<void> DrawNames() {
        for (NewFile& file : files_)
            if (auto drawn = Draw(file); !drawn.ok()) return drawn;
        return Done();
    }

    // The names the project file holds for the items that get new files.
    const ItemFileNames& Names() const { return names_; }

    // Makes every new file, each only where no file is and synced; a name
    // taken meanwhile is drawn again. Whether any was (the project's bytes
    // then name others); the first failure otherwise.
    Result<bool> MakeFiles(std::string& warnings) {
        bool drawnAgain = false;
        for (NewFile& file : files_) {
            if (!file.written || file.made) continue;
            for (int draw = 0;; ++draw) {
                bool taken = false;
                auto made = WriteNewFile(file.name, file.bytes, &taken);
                if (made.ok()) {
                    file.made = true;
                    AddWarning(warnings, made.value());
                    break;
                }
                if (!taken || draw + 1 >= kMaxFileNameDraws) return made.failure();
                if (auto drawn = Draw(file); !drawn.ok()) return drawn.failure();
                drawnAgain = true;
            }
        }
        return drawnAgain;
    }

    // The save counts: its new files stay.
    void Keep() { kept_ = true; }

    std::vector<NewItemName> NewNames() const {
        std::vector<NewItemName> names;
        for (const NewFile& file : files_)
            names.push_back({file.window, file.row, file.record, file.name});
        return names;
    }

  private:
    template <class Item>
    void PlanContent(NodeId window, const Playlist<Item>& list) {
        for (size_t row = 0; row < list.Size(); ++row) Plan(window, row, list.At(row));
    }
    template <class Record>
    void PlanContent(NodeId window, const std::unique_ptr<Record>& record) {
        if (record) Plan(window, kContentRecord, *record);
    }
    void PlanContent(NodeId, const std::monostate&) {}

    template <class Record>
    void Plan(NodeId window, size_t row, const Record& record) {
        if constexpr (std::is_same_v<Record, Biaog>) {
            // Without a document the item's file, as it is, is its table.
            if (record.document.empty()) {
                if (record.FileName.empty()) Add(window, row, record, ".biaog", {}, false);
                return;
            }
            Compare(window, row, record, record.document, FileForm::Bytes, ".biaog");
        } else if constexpr (std::is_same_v<Record, Wenb>) {
            Compare(window, row, record, record.stream, FileForm::Bytes, ".rtf");
        } else if constexpr (std::is_same_v<Record, DHWenb>) {
            // A text taken from a file outside the folder keeps naming it,
            // whatever it holds: the file is the text.
            if (record.wbFile != 0 && !record.FileName.empty() &&
                !IsInsideFolder(record.FileName, platform::WorkFolder("rtf")))
                return;
            Compare(window, row, record, record.stream, FileForm::Text, ".rtf");
        } else if constexpr (std::is_same_v<Record, JZWenb>) {
            Compare(window, row, record, record.stream, FileForm::Text, ".rtf");
        }
    }

    // An item whose named file reads back as its content keeps it; any other
    // gets a new file.
    template <class Record>
    void Compare(NodeId window, size_t row, const Record& record, const std::string& content,
                 FileForm form, const char* extension) {
        if (!record.FileName.empty() && named_.Hold(record.FileName, form, content)) return;
        Add(window, row, record, extension, QByteArray::fromStdString(content), true);
    }

    template <class Record>
    void Add(NodeId window, size_t row, const Record& record, const char* extension,
             QByteArray bytes, bool written) {
        NewFile file;
        file.window = window;
        file.row = row;
        file.record = &record;
        file.extension = extension;
        file.bytes = std::move(bytes);
        file.written = written;
        files_.push_back(std::move(file));
    }

    Result<void> Draw(NewFile& file) {
        for (int draw = 0; draw < kMaxFileNameDraws; ++draw) {
            auto name = NewWorkFilePath(file.extension);
            if (!name.ok()) return name.failure();
            if (!drawn_.insert(name.value()).second) continue;
            file.name = std::move(name).value();
            names_[file.record] = file.name;
            return Done();
        }
        return Failure{platform::FileErrorMessage(
            platform::FileAction::Create,
            (platform::WorkFolder("rtf") / (std::string("*") + file.extension)).string(),
            "抽取的 " + std::to_string(kMaxFileNameDraws) + " 个文件名都已存在")};
    }

    NamedFiles named_;
    std::vector<NewFile> files_;
    std::set<std::string> drawn_;
    ItemFileNames names_;
    bool kept_ = false;
};

// The project file's bytes with the names given, or why the reader would
// refuse them.
Result<QByteArray> ProjectBytes(const DocumentTree& tree, const ItemFileNames& names,
                                const std::string& path) {
    auto document = WriteProjectXml(tree, names);
    if (!document.ok()) return document.failure();
    if (document.value().size() > kMaxXmlProjectBytes)
        return WriteError(path, ProjectTooLargeReason(ProjectForm::Xml));
    if (const auto refused = XmlShapeRefusal(document.value()))
        return WriteError(path, "保存后无法再打开：" + *refused);
    return document;
}

// The record at `name.row` of the window's playlist takes the name, when it
// is still the record the name was given for.
template <class Item>
void TakeName(ProjectDocument& document, DocumentNode& window, const Playlist<Item>& list,
              const NewItemName& name) {
    if constexpr (HasItemFile<Item>) {
        if (name.row == kContentRecord || name.row >= list.Size()) return;
        if (&list.At(name.row) != name.record) return;
        document.EditItem<Item>(window, name.row, fields::kItemFile,
                                [&name](Item& item) { item.FileName = name.name; });
    }
}

// The window's one content record takes the name, when it is still the one.
template <class Record>
void TakeName(ProjectDocument& document, DocumentNode& window,
              const std::unique_ptr<Record>& record, const NewItemName& name) {
    if constexpr (HasItemFile<Record>) {
        if (name.row != kContentRecord || !record || record.get() != name.record) return;
        document.Edit(window, fields::kItemFile, [&name](DocumentNode& node) {
            if (auto* held = std::get_if<std::unique_ptr<Record>>(&node.Window()->content);
                held != nullptr && *held)
                (*held)->FileName = name.name;
        });
    }
}

void TakeName(ProjectDocument&, DocumentNode&, const std::monostate&, const NewItemName&) {}

}  // namespace

Result<SavedProject> SaveProjectFiles(const DocumentTree& tree, const std::string& path) {
    // A file the reader would refuse is never written; the earlier one stays.
    for (const auto& refused : {TooManyIn(tree), TextTooLargeIn(tree), UnwritableXmlValueIn(tree)})
        if (refused) return WriteError(path, *refused);
    ItemFilesOfSave items(tree);
    if (auto drawn = items.DrawNames(); !drawn.ok()) return drawn.failure();
    auto document = ProjectBytes(tree, items.Names(), path);
    if (!document.ok()) return document.failure();
    std::string warnings;
    auto made = items.MakeFiles(warnings);
    if (!made.ok()) return made.failure();
    if (made.value()) {
        document = ProjectBytes(tree, items.Names(), path);
        if (!document.ok()) return document.failure();
    }
    auto written = WriteFileAtomically(path, document.value());
    if (!written.ok()) return written.failure();
    items.Keep();
    AddWarning(warnings, written.value());
    return SavedProject{SaveWarning(std::move(warnings)), items.NewNames()};
}

void TakeNewItemNames(ProjectDocument& document, const std::vector<NewItemName>& names) {
    for (const NewItemName& name : names) {
        DocumentNode* window = document.Find(name.window);
        if (window == nullptr || window->Window() == nullptr) continue;
        std::visit([&](const auto& content) { TakeName(document, *window, content, name); },
                   window->Window()->content);
    }
}

Result<SaveWarning> SaveDocumentXml(ProjectDocument& document, const std::string& path) {
    auto saved = SaveProjectFiles(document.Tree(), path);
    if (!saved.ok()) return saved.failure();
    TakeNewItemNames(document, saved.value().newNames);
    return std::move(saved.value().warning);
}

}  // namespace core
