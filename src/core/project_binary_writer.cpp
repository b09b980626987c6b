#include "core/project_binary_writer.h"

#include <string_view>
#include <type_traits>

#include "core/document_limits.h"
#include "core/document_tree.h"
#include "core/file_io.h"
#include "core/project_binary_fields.h"
#include "core/project_binary_names.h"
#include "core/project_counts.h"
#include "core/project_document.h"
#include "core/project_open.h"
#include "core/project_xml_file.h"
#include "platform/app_dir.h"
#include "platform/gbk.h"
#include "platform/quoted_input.h"

namespace core {

namespace {

using binary::ValueWriter;
using binary::WriteNotes;

constexpr const char* kUnnamedTableFile = "table.biaog";

// Passes values on to the file and notes every 16-bit value that the reader
// will not get back as the record holds it.
class CheckedWriter {
  public:
    CheckedWriter(ValueWriter& out, WriteNotes& notes, std::string owner)
        : out_(out), notes_(notes), owner_(std::move(owner)) {}

    // The reader takes texts of at most 511 bytes: a longer one is cut (at a
    // whole character) rather than make a file that cannot be opened.
    void Text(const std::string& text) {
        std::string gbk = platform::ToGbk(text);
        if (gbk.size() > binary::kMaxText) {
            gbk = platform::ToGbkLimited(text, binary::kMaxText);
            notes_.push_back(owner_ + "：超过 " + std::to_string(binary::kMaxText) +
                             " 字节的文字被截为 " + std::to_string(gbk.size()) + " 字节");
        }
        out_.Raw(gbk);
    }
    void Flag(uint8_t value) { out_.Flag(value); }
    void Byte(uint8_t value) { out_.Byte(value); }
    template <size_t N>
    void Block(const std::array<uint8_t, N>& bytes) {
        out_.Block(bytes);
    }
    void Short(int32_t value) {
        Check(value, static_cast<uint16_t>(value));
        out_.Short(value);
    }
    void SignedShort(int32_t value) {
        Check(value, static_cast<int16_t>(value));
        out_.Short(value);
    }
    ValueWriter& Out() { return out_; }

  private:
    void Check(int32_t value, int32_t readBack) {
        if (value == readBack) return;
        notes_.push_back(owner_ + "：" + std::to_string(value) +
                         " 超出 16 位字段的范围，文件中存为 " + std::to_string(value & 0xFFFF) +
                         "，读回为 " + std::to_string(readBack));
    }

    ValueWriter& out_;
    WriteNotes& notes_;
    std::string owner_;
};

// A path a record names, relative ones taken in the data folder.
std::string ResolvedPath(const std::string& path) {
    const std::filesystem::path p(path);
    return p.is_relative() && !path.empty() ? (platform::DataDir() / p).string() : path;
}

void EmbedFile(ValueWriter& out, const std::string& path, WriteNotes& notes) {
    if (!out.EmbeddedFile(ResolvedPath(path)))
        notes.push_back("“" + path + "”无法读取，文件中存入一个空文件代替");
}

// Every item's content comes from what the document holds: the file is an
// export, and writes nothing of the working project (not even the item files
// the project names, which keep the project's last saved content).
void WriteItems(CheckedWriter& out, std::string_view marker, const Playlist<Tuw>& items,
                WriteNotes& notes) {
    for (const auto& item : items.Items()) {
        out.Out().Marker(marker);
        binary::TuwFields(out, *item);
        EmbedFile(out.Out(), item->FileN, notes);
    }
}

void WriteItems(CheckedWriter& out, std::string_view marker, const Playlist<Wenb>& items,
                WriteNotes&) {
    for (const auto& item : items.Items()) {
        out.Out().Marker(marker);
        binary::PagedItemFields(out, *item);
        out.Out().EmbeddedBytes(item->stream);
    }
}

void WriteItems(CheckedWriter& out, std::string_view marker, const Playlist<Biaog>& items,
                WriteNotes& notes) {
    for (const auto& item : items.Items()) {
        // The document the item holds is embedded; an item that holds none
        // (its file could not be read) embeds its file as it is, an empty
        // block when there is none.
        out.Out().Marker(marker);
        if (binary::IsPlainFileName(binary::FileNamePart(item->FileName))) {
            binary::PagedItemFields(out, *item);
        } else {
            // The reader extracts a table under the name part of its stored
            // name, and refuses a file without one: a table the project has
            // not named yet is stored under a stand-in, the record keeping
            // none.
            Biaog named = *item;
            named.FileName = kUnnamedTableFile;
            binary::PagedItemFields(out, named);
        }
        if (!item->document.empty())
            out.Out().EmbeddedBytes(item->document);
        else
            EmbedFile(out.Out(), item->FileName, notes);
    }
}

void WriteItems(CheckedWriter& out, std::string_view marker, const Playlist<Dongh>& items,
                WriteNotes& notes) {
    for (const auto& item : items.Items()) {
        out.Out().Marker(marker);
        binary::DonghFields(out, *item);
        EmbedFile(out.Out(), item->name, notes);
    }
}

void WriteContent(CheckedWriter& out, std::string_view marker, const DHWenb& text, WriteNotes&) {
    out.Out().Marker(marker);
    binary::DHWenbFields(out, text);
    // The file carries texts in GBK, like every text of the project.
    out.Out().EmbeddedBytes(platform::ToGbk(text.stream));
}

void WriteContent(CheckedWriter& out, std::string_view marker, const JZWenb& text, WriteNotes&) {
    out.Out().Marker(marker);
    binary::JZWenbFields(out, text);
    out.Out().EmbeddedBytes(platform::ToGbk(text.stream));
}

void WriteContent(CheckedWriter& out, std::string_view marker, const Shiz& clock, WriteNotes&) {
    out.Out().Marker(marker);
    binary::ShizFields(out, clock);
}

void WriteContent(CheckedWriter& out, std::string_view marker, const Jis& countdown, WriteNotes&) {
    out.Out().Marker(marker);
    binary::JisFields(out, countdown);
}

std::string ScreenOwner(const Scrn& screen) {
    return "显示屏" + platform::QuotedInput(screen.Name);
}

std::string WindowOwner(const Neir& window) {
    return "窗口" + platform::QuotedInput(window.Name);
}

// Why the reader would refuse a picture of w x h of `owner`, which takes its
// pixels from `budget`; empty when it would not.
std::string RefusedSize(const std::string& owner, int32_t w, int32_t h, PictureBudget& budget) {
    if (const auto side = PictureBudget::SideOutside(w, h))
        return owner + "的" + (side->field == std::string_view("w") ? "宽度 w" : "高度 h") +
               " 为 " + std::to_string(side->value) + "，二进制项目文件只能存 0 到 " +
               std::to_string(side->largest);
    return budget.Take(w, h) ? std::string() : "项目中显示屏和窗口的总面积太大";
}

// The reader refuses a file whose screens or windows are larger than the
// panel makes them, smaller than nothing, or more than one project holds in
// all; such a document is not saved, rather than written as a file that
// cannot be opened again.
std::string RefusedSizes(const DocumentTree& document) {
    PictureBudget budget;
    for (const auto& screenNode : document.Screens()) {
        const Scrn& screen = *screenNode->Screen();
        if (auto why = RefusedSize(ScreenOwner(screen), screen.w, screen.h, budget); !why.empty())
            return why;
        for (const auto& programNode : screenNode->Children())
            for (const auto& windowNode : programNode->Children()) {
                const Neir& window = *windowNode->Window();
                if (auto why = RefusedSize(WindowOwner(window), window.w, window.h, budget);
                    !why.empty())
                    return why;
            }
    }
    return {};
}

}  // namespace

void WriteBinaryScreen(ValueWriter& out, const Scrn& screen, WriteNotes& notes) {
    out.Marker(binary::kScreenMarker);
    CheckedWriter checked(out, notes, ScreenOwner(screen));
    binary::ScreenFields(checked, screen);
}

void WriteBinaryProgram(ValueWriter& out, const Prgrm& program, WriteNotes& notes) {
    out.Marker(binary::kProgramMarker);
    CheckedWriter checked(out, notes, "节目" + platform::QuotedInput(program.Name));
    binary::ProgramFields(checked, program);
}

void WriteBinaryWindow(ValueWriter& out, const Neir& window, WriteNotes& notes) {
    out.Marker(binary::kWindowMarker);
    CheckedWriter checked(out, notes, WindowOwner(window));
    binary::WindowFields(checked, window);
    // Every item section starts with the window's kind.
    const std::string marker = binary::MarkerOf(TypetOfKind(window.Kind()));
    std::visit(
        [&](const auto& content) {
            using Content = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Content, std::monostate>) {
                // No content: the window section alone.
            } else if constexpr (requires { content.Items(); }) {
                WriteItems(checked, marker, content, notes);
            } else if (content != nullptr) {
                WriteContent(checked, marker, *content, notes);
            }
        },
        window.content);
}

std::string BinaryProjectPath(const std::string& chosenName) {
    return chosenName.ends_with(".qm") ? chosenName : chosenName + ".qm";
}

BinarySaveResult SaveBinaryProject(const std::filesystem::path& file, const DocumentTree& document,
                                   const BeforeCommit& beforeCommit) {
    BinarySaveResult result;
    if (std::string why = RefusedSizes(document); !why.empty()) {
        result.message = WriteError(file.string(), why).message;
        return result;
    }
    for (const auto& refused : {TooManyIn(document), TextTooLargeIn(document)})
        if (refused) {
            result.message = WriteError(file.string(), *refused).message;
            return result;
        }
    bool tooLarge = false;
    auto written = WriteFileAtomically(
        file.string(),
        [&](QIODevice& out) {
            // A file the reader would refuse is never written.
            ValueWriter writer(out, kMaxBinaryProjectBytes);
            for (const auto& screenNode : document.Screens()) {
                WriteBinaryScreen(writer, *screenNode->Screen(), result.notes);
                for (const auto& programNode : screenNode->Children()) {
                    WriteBinaryProgram(writer, *programNode->Program(), result.notes);
                    for (const auto& windowNode : programNode->Children())
                        WriteBinaryWindow(writer, *windowNode->Window(), result.notes);
                }
            }
            writer.Marker(binary::kEndMarker);
            tooLarge = writer.Overflowed();
            return !tooLarge && (!beforeCommit || beforeCommit(out));
        },
        Sync::ToDisk);
    if (!written.ok()) {
        result.message =
            tooLarge ? WriteError(file.string(), ProjectTooLargeReason(ProjectForm::Binary)).message
                     : written.failure().message;
        return result;
    }
    result.warning = written.value().Take();
    result.ok = true;
    return result;
}

BinarySaveResult SaveBinaryProjectAs(ProjectDocument& document, const std::string& chosenName) {
    if (!document.Empty()) {
        DocumentNode& first = document.Tree().Screen(0);
        document.SelectAndUpdate(first);
        document.SetCurrentScreenFromNode(&first);
    }
    return SaveBinaryProject(BinaryProjectPath(chosenName), document.Tree());
}

}  // namespace core
