#include "core/project_xml_writer.h"

#include <QBuffer>
#include <QXmlStreamWriter>

#include "core/project_item_files.h"
#include "core/project_xml_fields.h"

namespace core {

namespace {

// XML 1.0 has no place for most control characters; a text holding one
// would make the file unreadable, so it becomes "?".
QString XmlSafe(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') c = u'?';
        if (u == 0xFFFE || u == 0xFFFF) c = u'?';
    }
    return text;
}

template <class Record>
void WriteAttributes(QXmlStreamWriter& xml, const XmlFieldTable<Record>& table,
                     const Record& record) {
    for (const auto& field : table) xml.writeAttribute(field.name, XmlSafe(field.write(record)));
}

// Writes the files an item needs and gives its element text: the path of
// its text or table document, nothing for the other kinds.
template <class Record>
Result<const std::string*> PrepareItem(Record& record, std::string& warnings) {
    if constexpr (std::is_same_v<Record, Biaog>) {
        if (auto named = NameTableDocument(record.FileName); !named.ok()) return named.failure();
        return &record.FileName;
    } else if constexpr (requires { record.stream; }) {
        bool external = false;
        if constexpr (std::is_same_v<Record, DHWenb>) external = record.wbFile != 0;
        auto saved = SaveItemText(record.FileName, record.stream, external);
        if (!saved.ok()) return saved.failure();
        AddWarning(warnings, saved.value());
        return &record.FileName;
    } else {
        return static_cast<const std::string*>(nullptr);
    }
}

template <class Record>
Result<void> WriteItemElement(QXmlStreamWriter& xml, const char* kind, Record& record,
                              std::string& warnings) {
    auto text = PrepareItem(record, warnings);
    if (!text.ok()) return text.failure();
    xml.writeStartElement(QString::fromUtf8(kind));
    WriteAttributes(xml, FieldsOf<Record>(), record);
    if (const std::string* path = text.value())
        xml.writeCharacters(XmlSafe(QString::fromStdString(*path)));
    xml.writeEndElement();
    return Done();
}

template <class Item>
Result<void> WriteContent(QXmlStreamWriter& xml, const char* kind, Playlist<Item>& list,
                          std::string& warnings) {
    for (const auto& item : list.Items())
        if (auto written = WriteItemElement(xml, kind, *item, warnings); !written.ok())
            return written;
    return Done();
}

template <class Record>
Result<void> WriteContent(QXmlStreamWriter& xml, const char* kind, std::unique_ptr<Record>& record,
                          std::string& warnings) {
    if (!record) return Done();
    return WriteItemElement(xml, kind, *record, warnings);
}

Result<void> WriteContent(QXmlStreamWriter&, const char*, std::monostate&, std::string&) {
    return Done();
}

// The window's "内容" element with its items; writes the item text files.
Result<void> WriteWindowElement(QXmlStreamWriter& xml, Neir& window, std::string& warnings) {
    xml.writeStartElement(QStringLiteral("内容"));
    WriteAttributes(xml, WindowFields(), window);
    const char* kind = TypetOfKind(window.Kind());
    auto written = std::visit(
        [&](auto& content) { return WriteContent(xml, kind, content, warnings); }, window.content);
    xml.writeEndElement();
    return written;
}

// A program's "节目" element with its windows.
Result<void> WriteProgramElement(QXmlStreamWriter& xml, const DocumentNode& program,
                                 std::string& warnings) {
    xml.writeStartElement(QStringLiteral("节目"));
    WriteAttributes(xml, ProgramFields(), *program.Program());
    for (const auto& window : program.Children())
        if (auto written = WriteWindowElement(xml, *window->Window(), warnings); !written.ok())
            return written;
    xml.writeEndElement();
    return Done();
}

// A screen's "显示屏" element with its programs.
Result<void> WriteScreenElement(QXmlStreamWriter& xml, const DocumentNode& screen,
                                std::string& warnings) {
    xml.writeStartElement(QStringLiteral("显示屏"));
    WriteAttributes(xml, ScreenFields(), *screen.Screen());
    for (const auto& program : screen.Children())
        if (auto written = WriteProgramElement(xml, *program, warnings); !written.ok())
            return written;
    xml.writeEndElement();
    return Done();
}

}  // namespace

Result<QByteArray> WriteProjectXml(const DocumentTree& tree, std::string& warnings) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(false);
    xml.writeStartElement(QStringLiteral("Halvorin数据文件"));
    for (const auto& screen : tree.Screens())
        if (auto written = WriteScreenElement(xml, *screen, warnings); !written.ok())
            return written.failure();
    xml.writeEndDocument();
    // The stream writer ends the document with a line break; the file holds the
    // root element and nothing after it.
    if (bytes.endsWith('\n')) bytes.chop(1);
    return bytes;
}

}  // namespace core
