#include "core/project_binary_reader.h"

#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <array>
#include <cerrno>
#include <map>

#include "core/document_limits.h"
#include "core/document_tree.h"
#include "core/file_io.h"
#include "core/project_binary_fields.h"
#include "core/project_binary_names.h"
#include "core/project_binary_values.h"
#include "core/project_counts.h"
#include "core/project_document.h"
#include "core/project_paths.h"
#include "core/table_file_name.h"
#include "platform/app_dir.h"
#include "platform/file_errors.h"
#include "platform/gbk.h"

namespace core {

namespace binary {

namespace {

// The kinds an item marker can name, with its GBK bytes.
struct ItemMarker {
    WindowKind kind;
    std::string gbk;
};

const std::array<ItemMarker, 8>& ItemMarkers() {
    static const std::array<ItemMarker, 8> markers = [] {
        std::array<ItemMarker, 8> m;
        const WindowKind kinds[] = {WindowKind::PictureText,    WindowKind::Text,
                                    WindowKind::Animation,      WindowKind::Table,
                                    WindowKind::Countdown,      WindowKind::DateTime,
                                    WindowKind::SingleLineText, WindowKind::StaticText};
        for (size_t i = 0; i < m.size(); ++i) m[i] = {kinds[i], MarkerOf(TypetOfKind(kinds[i]))};
        return m;
    }();
    return markers;
}

enum class Section { Screen, Program, Window, Item, End, Bad };

// What a marker starts, by the state after the section read last. The
// marker's length decides first, its text second.
Section SectionOf(std::string_view marker, Section last, WindowKind& itemKind) {
    const std::string_view text = marker.substr(0, std::min(marker.size(), marker.find('\0')));
    switch (marker.size()) {
        case 6:
            return text == kScreenMarker ? Section::Screen : Section::Bad;
        case 3:
            return text == kEndMarker ? Section::End : Section::Bad;
        case 4:
            if (text == kProgramMarker) return Section::Program;
            if (text == kWindowMarker)
                return last == Section::Screen ? Section::Bad : Section::Window;
            [[fallthrough]];
        case 8:
            if (last != Section::Window && last != Section::Item) return Section::Bad;
            for (const auto& m : ItemMarkers()) {
                if (m.gbk.size() == marker.size() && text == m.gbk) {
                    itemKind = m.kind;
                    return Section::Item;
                }
            }
            return Section::Bad;
        default:
            return Section::Bad;
    }
}

// A complete project followed by more bytes: the file is not one project.
std::string TrailingBytes(const ValueReader& in) {
    return std::string(kWrongFileStructure) + "项目在第 " + std::to_string(in.position()) +
           " 字节处已经完整，其后还有 " + std::to_string(in.Remaining()) + " 字节";
}

// Where the structure broke: the section that began at byte `at` could not be
// read as what its marker says (or its marker is none the format has).
std::string BrokenAt(uint64_t at, std::string_view section) {
    return std::string(kWrongFileStructure) + "第 " + std::to_string(at) + " 字节起的" +
           std::string(section) + "读不出";
}

std::string_view SectionName(Section section) {
    switch (section) {
        case Section::Screen:
            return "显示屏";
        case Section::Program:
            return "节目";
        case Section::Window:
            return "窗口";
        case Section::Item:
            return "窗口内容";
        default:
            return "标记";
    }
}

class Parser {
  public:
    explicit Parser(ValueReader in) : in_(std::move(in)) {}

    Result<ParsedProject> Run();

  private:
    bool ReadScreen();
    bool ReadProgram();
    bool ReadWindow();
    bool ReadItem(WindowKind kind);

    template <class Item, class ReadFields>
    bool ReadListItem(Neir& window, ReadFields readFields);
    template <class Record, class ReadFields>
    bool ReadContent(Neir& window, ReadFields readFields);

    void Extract(const char* folder, const std::string& storedPath, std::string_view bytes,
                 std::function<void(const std::string&)> store);

    // Counts one more `part`; false, saying why, past what a project holds.
    bool Count(ProjectPart part);
    // Whether a text is no larger than a text file read (kMaxTextFileBytes):
    // `tooLarge` says why it is, failing the read.
    bool TextFits(std::optional<std::string> tooLarge, const char* kind);
    // The next embedded text, decoded, when it fits.
    std::string EmbeddedText(const char* kind);
    // A part past its limit says which; any other fault names where it broke.
    Failure Refused(uint64_t at, Section section) const;

    ValueReader in_;
    ParsedProject project_;
    bool badName_ = false;
    PictureBudget pictures_;
    ProjectCounter counts_;
    std::string refused_;
};

bool Parser::Count(ProjectPart part) {
    if (counts_.Add(part)) return true;
    refused_ = TooMany(part, std::nullopt);
    return false;
}

bool Parser::TextFits(std::optional<std::string> tooLarge, const char* kind) {
    if (!tooLarge) return true;
    refused_ = std::string(kind) + "的" + *tooLarge;
    in_.Fail();
    return false;
}

std::string Parser::EmbeddedText(const char* kind) {
    const std::string_view bytes = in_.Embedded();
    // Kept, counted and saved as the XML reader keeps a text file's (UTF-8,
    // which takes more bytes than GBK for most characters, every line break
    // CR LF), after the held bytes, which that form never takes fewer of,
    // are counted first.
    if (!TextFits(TextTooLarge(static_cast<int64_t>(bytes.size())), kind)) return {};
    const std::string text = platform::FromGbk(bytes);
    return TextFits(KeptTextTooLarge(text), kind) ? KeptText(text) : std::string();
}

Failure Parser::Refused(uint64_t at, Section section) const {
    if (refused_.empty()) return Failure{BrokenAt(at, SectionName(section))};
    return Failure{std::string(kWrongFileStructure) + refused_};
}

Result<ParsedProject> Parser::Run() {
    // The first value must be the screen marker; anything else is not a
    // project of this form (an XML project's first bytes make a huge length).
    const std::string_view first = in_.Raw(kMaxValue);
    // A project without a screen is written as the end marker alone.
    if (in_.ok() && first == kEndMarker) {
        if (!in_.AtEnd()) return Failure{TrailingBytes(in_)};
        return std::move(project_);
    }
    if (!in_.ok() || !first.starts_with(kScreenMarker)) return Failure{kWrongFileType};
    if (!ReadScreen()) return Refused(0, Section::Screen);

    Section last = Section::Screen;
    for (;;) {
        const uint64_t at = in_.position();
        const std::string_view marker = in_.Raw(kMaxText);
        if (!in_.ok()) return Failure{BrokenAt(at, SectionName(Section::Bad))};
        WindowKind itemKind = WindowKind::None;
        const Section next = SectionOf(marker, last, itemKind);
        bool ok = false;
        switch (next) {
            case Section::Screen:
                ok = ReadScreen();
                break;
            case Section::Program:
                ok = ReadProgram();
                break;
            case Section::Window:
                ok = ReadWindow();
                break;
            case Section::Item:
                ok = ReadItem(itemKind);
                break;
            case Section::End:
                if (!in_.AtEnd()) return Failure{TrailingBytes(in_)};
                return std::move(project_);
            case Section::Bad:
                break;
        }
        if (!ok || !in_.ok() || badName_) return Refused(at, next);
        last = next;
    }
}

bool Parser::ReadScreen() {
    if (!Count(ProjectPart::Screen)) return false;
    ScreenContent parsed{std::make_unique<Scrn>(), {}};
    ScreenFields(in_, *parsed.screen);
    if (!in_.ok() || !pictures_.Take(parsed.screen->w, parsed.screen->h)) return false;
    project_.screens.push_back(std::move(parsed));
    return true;
}

bool Parser::ReadProgram() {
    if (!Count(ProjectPart::Program)) return false;
    ProgramContent parsed{std::make_unique<Prgrm>(), {}};
    ProgramFields(in_, *parsed.program);
    if (!in_.ok()) return false;
    project_.screens.back().programs.push_back(std::move(parsed));
    return true;
}

bool Parser::ReadWindow() {
    if (!Count(ProjectPart::Window)) return false;
    auto window = std::make_unique<Neir>();
    WindowFields(in_, *window);
    if (!in_.ok() || !pictures_.Take(window->w, window->h)) return false;
    window->content = EmptyContentFor(window->Kind());
    project_.screens.back().programs.back().windows.push_back(std::move(window));
    return true;
}

void Parser::Extract(const char* folder, const std::string& storedPath, std::string_view bytes,
                     std::function<void(const std::string&)> store) {
    std::string name;
    if (std::string_view(folder) != "rtf") {
        name = FileNamePart(storedPath);
        // The name becomes part of a path we write: it stays in its folder.
        if (!IsPlainFileName(name)) badName_ = true;
    }
    project_.files.push_back({folder, std::move(name), bytes, std::move(store)});
}

template <class Item, class ReadFields>
bool Parser::ReadListItem(Neir& window, ReadFields readFields) {
    auto* list = window.Items<Item>();
    if (list == nullptr) return false;  // the marker does not fit the window's kind
    if (!Count(ProjectPart::Item)) return false;
    auto item = std::make_unique<Item>();
    readFields(*item);
    if (!in_.ok()) return false;
    list->Append(std::move(item));
    return true;
}

template <class Record, class ReadFields>
bool Parser::ReadContent(Neir& window, ReadFields readFields) {
    auto* held = std::get_if<std::unique_ptr<Record>>(&window.content);
    // The marker must fit the window's kind, and a window has one content record.
    if (held == nullptr || *held != nullptr) return false;
    if (!Count(ProjectPart::Item)) return false;
    auto record = std::make_unique<Record>();
    readFields(*record);
    if (!in_.ok()) return false;
    *held = std::move(record);
    return true;
}

bool Parser::ReadItem(WindowKind kind) {
    Neir& window = *project_.screens.back().programs.back().windows.back();
    switch (kind) {
        case WindowKind::PictureText:
            return ReadListItem<Tuw>(window, [&](Tuw& item) {
                TuwFields(in_, item);
                Extract("tuw", item.FileN, in_.Embedded(),
                        [&item](const std::string& path) { item.FileN = path; });
            });
        case WindowKind::Text:
            return ReadListItem<Wenb>(window, [&](Wenb& item) {
                PagedItemFields(in_, item);
                const std::string_view rtf = in_.Embedded();
                if (!TextFits(TextTooLarge(static_cast<int64_t>(rtf.size())), "文本")) return;
                Extract("rtf", {}, rtf, [&item, rtf](const std::string& path) {
                    item.FileName = path;
                    item.stream.assign(rtf);
                });
            });
        case WindowKind::Table:
            return ReadListItem<Biaog>(window, [&](Biaog& item) {
                PagedItemFields(in_, item);
                const std::string_view table = in_.Embedded();
                Extract("biaog", item.FileName, table, [&item, table](const std::string& path) {
                    item.FileName = path;
                    item.document.assign(table);
                });
            });
        case WindowKind::Animation:
            return ReadListItem<Dongh>(window, [&](Dongh& item) {
                DonghFields(in_, item);
                // The stem names the animation's frame files in "gif".
                if (!item.bianh.empty() && !IsPlainFileName(item.bianh)) badName_ = true;
                Extract("dongh", item.name, in_.Embedded(),
                        [&item](const std::string& path) { item.name = path; });
            });
        case WindowKind::SingleLineText:
            return ReadContent<DHWenb>(window, [&](DHWenb& text) {
                DHWenbFields(in_, text);
                text.stream = EmbeddedText("单行文本");
                text.FileName.clear();
                text.wbFile = 0;
            });
        case WindowKind::StaticText:
            return ReadContent<JZWenb>(window, [&](JZWenb& text) {
                JZWenbFields(in_, text);
                text.stream = EmbeddedText("静止文本");
                text.FileName.clear();
            });
        case WindowKind::DateTime:
            return ReadContent<Shiz>(window, [&](Shiz& clock) { ShizFields(in_, clock); });
        case WindowKind::Countdown:
            return ReadContent<Jis>(window, [&](Jis& countdown) { JisFields(in_, countdown); });
        case WindowKind::None:
            break;
    }
    return false;
}

// Empty once the bytes are on disk, else the system's reason.
std::string WriteNewFile(const std::filesystem::path& path, std::string_view bytes) {
    QFile file(QString::fromStdString(path.string()));
    // NewOnly: never write through anything that appeared at that name.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return platform::DeviceReason(file, errno);
    // Written only once the bytes are on disk; a file cut short by a full disk
    // is removed (it is new, so nothing earlier is lost).
    errno = 0;
    std::string reason;
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
            static_cast<qint64>(bytes.size()) ||
        !file.flush())
        reason = platform::DeviceReason(file, errno);
    else if (::fsync(file.handle()) != 0)
        reason = platform::ErrnoReason(errno);
    file.close();
    if (reason.empty() && file.error() != QFileDevice::NoError)
        reason = platform::DeviceReason(file, 0);
    if (!reason.empty()) file.remove();
    return reason;
}

}  // namespace

bool MayStartBinaryProject(std::string_view head) {
    constexpr size_t kLengthBytes = 4;
    if (head.size() < kLengthBytes) return false;
    uint32_t length = 0;
    for (size_t i = 0; i < kLengthBytes; ++i)
        length |= static_cast<uint32_t>(static_cast<unsigned char>(head[i])) << (8 * i);
    if (length > kMaxValue) return false;
    // Cut by the head when long: the screen marker is its first bytes.
    const std::string_view first = head.substr(kLengthBytes, length);
    return first.starts_with(kScreenMarker) || (length == kEndMarker.size() && first == kEndMarker);
}

Result<ParsedProject> ParseBinaryProject(std::string_view bytes) {
    return Parser(ValueReader(bytes)).Run();
}

Result<void> CheckBinaryProjectStructure(QIODevice& file) {
    auto parsed = Parser(ValueReader(file)).Run();
    if (!parsed.ok()) return parsed.failure();
    return Done();
}

Result<void> ExtractFiles(ParsedProject& project) {
    std::vector<std::filesystem::path> written;
    written.reserve(project.files.size());
    // One namer for each folder, made once: it knows the names it gave.
    std::map<std::string_view, NumberedNames> namers;
    for (const PendingFile& file : project.files) {
        auto namer = namers.find(file.folder);
        if (namer == namers.end())
            namer = namers.try_emplace(file.folder, platform::WorkFolder(file.folder)).first;
        std::filesystem::path path;
        std::string failure;
        // A name taken meanwhile by someone else is skipped like a taken one.
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (file.name.empty()) {
                auto drawn = NewWorkFilePath(".rtf");
                if (!drawn.ok()) {
                    failure = drawn.failure().message;
                    break;
                }
                path = std::move(drawn).value();
            } else {
                path = namer->second.Next(file.name);
            }
            failure.clear();
            const std::string reason = WriteNewFile(path, file.bytes);
            if (reason.empty()) break;
            failure =
                platform::FileErrorMessage(platform::FileAction::Create, path.string(), reason);
            if (!NameTaken(path)) break;
        }
        if (!failure.empty()) {
            std::error_code ec;
            for (const auto& done : written) std::filesystem::remove(done, ec);
            return Failure{failure};
        }
        written.push_back(path);
    }
    for (size_t i = 0; i < project.files.size(); ++i) project.files[i].store(written[i].string());
    return Done();
}

}  // namespace binary

}  // namespace core
