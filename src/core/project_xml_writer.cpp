#include "core/project_xml_writer.h"

#include <QBuffer>
#include <QXmlStreamWriter>
#include <optional>

#include "core/project_xml_fields.h"
#include "platform/quoted_input.h"

namespace core {

namespace {

// The first character of `text` that XML 1.0 has no place for, even as a
// character reference: a control character other than the tab and the line
// breaks, U+FFFE, U+FFFF, or half of a surrogate pair.
std::optional<char32_t> UnwritableCharacter(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        const bool control = u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r';
        if (control || u == 0xFFFE || u == 0xFFFF) return u;
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i;
            continue;
        }
        if (QChar::isSurrogate(u)) return u;
    }
    return std::nullopt;
}

// Why `owner`'s `field` cannot be written; none when it can.
std::optional<std::string> UnwritableValue(const std::string& owner, const QString& field,
                                           const QString& value) {
    const auto character = UnwritableCharacter(value);
    if (!character) return std::nullopt;
    const QString code =
        QStringLiteral("U+%1").arg(static_cast<uint>(*character), 4, 16, QLatin1Char('0'));
    return owner + "的 " + field.toStdString() + " 有字符 " + code.toUpper().toStdString() +
           "，XML 项目文件存不下";
}

template <class Record>
std::optional<std::string> UnwritableField(const XmlFieldTable<Record>& table, const Record& record,
                                           const std::string& owner) {
    for (const auto& field : table)
        if (auto why = UnwritableValue(owner, field.name, field.write(record))) return why;
    return std::nullopt;
}

// An item's fields and the path its element holds.
template <class Record>
std::optional<std::string> UnwritableItem(const Record& record, const std::string& owner) {
    if (auto why = UnwritableField(FieldsOf<Record>(), record, owner)) return why;
    if constexpr (requires { record.FileName; })
        return UnwritableValue(owner, QStringLiteral("文件名"),
                               QString::fromStdString(record.FileName));
    return std::nullopt;
}

std::optional<std::string> UnwritableWindow(const Neir& window) {
    const std::string owner = "窗口" + platform::QuotedInput(window.Name);
    if (auto why = UnwritableField(WindowFields(), window, owner)) return why;
    const std::string itemOwner = owner + "的条目";
    return std::visit(
        [&](const auto& content) -> std::optional<std::string> {
            if constexpr (requires { content.Items(); }) {
                for (const auto& item : content.Items())
                    if (auto why = UnwritableItem(*item, itemOwner)) return why;
            } else if constexpr (requires { content.get(); }) {
                if (content) return UnwritableItem(*content, itemOwner);
            }
            return std::nullopt;
        },
        window.content);
}

template <class Record>
void WriteAttributes(QXmlStreamWriter& xml, const XmlFieldTable<Record>& table,
                     const Record& record) {
    for (const auto& field : table) xml.writeAttribute(field.name, field.write(record));
}

// The element text of an item: the name of the file that keeps its text or
// table (the name given for it, else its record's own), none for the other
// kinds.
template <class Record>
const std::string* ItemFileText(const Record& record, const ItemFileNames& names) {
    if constexpr (HasItemFile<Record>) {
        const auto given = names.find(&record);
        return given != names.end() ? &given->second : &record.FileName;
    } else {
        return nullptr;
    }
}

// An item's element: its attributes, the file name among them, and the
// file name again as its text, both the name given for it where one is.
template <class Record>
void WriteItemElement(QXmlStreamWriter& xml, const char* kind, const Record& record,
                      const ItemFileNames& names) {
    xml.writeStartElement(QString::fromUtf8(kind));
    const std::string* path = ItemFileText(record, names);
    for (const auto& field : FieldsOf<Record>()) {
        const bool fileName = path != nullptr && field.name == QLatin1String("FileName");
        xml.writeAttribute(field.name,
                           fileName ? QString::fromStdString(*path) : field.write(record));
    }
    if (path != nullptr) xml.writeCharacters(QString::fromStdString(*path));
    xml.writeEndElement();
}

template <class Item>
void WriteContent(QXmlStreamWriter& xml, const char* kind, const Playlist<Item>& list,
                  const ItemFileNames& names) {
    for (const auto& item : list.Items()) WriteItemElement(xml, kind, *item, names);
}

template <class Record>
void WriteContent(QXmlStreamWriter& xml, const char* kind, const std::unique_ptr<Record>& record,
                  const ItemFileNames& names) {
    if (record) WriteItemElement(xml, kind, *record, names);
}

void WriteContent(QXmlStreamWriter&, const char*, const std::monostate&, const ItemFileNames&) {}

// The window's "内容" element with its items.
void WriteWindowElement(QXmlStreamWriter& xml, const Neir& window, const ItemFileNames& names) {
    xml.writeStartElement(QStringLiteral("内容"));
    WriteAttributes(xml, WindowFields(), window);
    const char* kind = TypetOfKind(window.Kind());
    std::visit([&](const auto& content) { WriteContent(xml, kind, content, names); },
               window.content);
    xml.writeEndElement();
}

// A program's "节目" element with its windows.
void WriteProgramElement(QXmlStreamWriter& xml, const DocumentNode& program,
                         const ItemFileNames& names) {
    xml.writeStartElement(QStringLiteral("节目"));
    WriteAttributes(xml, ProgramFields(), *program.Program());
    for (const auto& window : program.Children()) WriteWindowElement(xml, *window->Window(), names);
    xml.writeEndElement();
}

// A screen's "显示屏" element with its programs.
void WriteScreenElement(QXmlStreamWriter& xml, const DocumentNode& screen,
                        const ItemFileNames& names) {
    xml.writeStartElement(QStringLiteral("显示屏"));
    WriteAttributes(xml, ScreenFields(), *screen.Screen());
    for (const auto& program : screen.Children()) WriteProgramElement(xml, *program, names);
    xml.writeEndElement();
}

}  // namespace

std::optional<std::string> UnwritableXmlValueIn(const DocumentTree& tree) {
    for (const auto& screen : tree.Screens()) {
        const Scrn& record = *screen->Screen();
        if (auto why = UnwritableField(ScreenFields(), record,
                                       "显示屏" + platform::QuotedInput(record.Name)))
            return why;
        for (const auto& program : screen->Children()) {
            const Prgrm& programRecord = *program->Program();
            if (auto why = UnwritableField(ProgramFields(), programRecord,
                                           "节目" + platform::QuotedInput(programRecord.Name)))
                return why;
            for (const auto& window : program->Children())
                if (auto why = UnwritableWindow(*window->Window())) return why;
        }
    }
    return std::nullopt;
}

Result<QByteArray> WriteProjectXml(const DocumentTree& tree, const ItemFileNames& names) {
    // Nothing is written in place of what the file cannot hold.
    if (auto why = UnwritableXmlValueIn(tree)) return Failure{*why};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(false);
    xml.writeStartElement(QStringLiteral("Halvorin数据文件"));
    for (const auto& screen : tree.Screens()) WriteScreenElement(xml, *screen, names);
    xml.writeEndDocument();
    // The stream writer ends the document with a line break; the file holds the
    // root element and nothing after it.
    if (bytes.endsWith('\n')) bytes.chop(1);
    return bytes;
}

}  // namespace core
