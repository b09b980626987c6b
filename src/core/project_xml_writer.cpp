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

template <class Record>
void WriteRecord(QXmlStreamWriter& xml, const char* elementName, const XmlFieldTable<Record>& table,
                 const Record& record, const std::string* elementText = nullptr) {
    xml.writeStartElement(QString::fromUtf8(elementName));
    WriteAttributes(xml, table, record);
    if (elementText != nullptr) xml.writeCharacters(XmlSafe(QString::fromStdString(*elementText)));
    xml.writeEndElement();
}

// The window's "内容" element with its items; writes the item text files.
std::optional<FileError> WriteWindowElement(QXmlStreamWriter& xml, Neir& window) {
    xml.writeStartElement(QStringLiteral("内容"));
    WriteAttributes(xml, WindowFields(), window);
    const char* kind = TypetOfKind(window.Kind());
    if (auto* list = window.Items<Tuw>()) {
        for (const auto& item : list->Items()) WriteRecord(xml, kind, TuwFields(), *item);
    } else if (auto* list = window.Items<Wenb>()) {
        for (const auto& item : list->Items()) {
            if (auto error = SaveItemText(item->FileName, item->stream)) return error;
            WriteRecord(xml, kind, WenbFields(), *item, &item->FileName);
        }
    } else if (auto* list = window.Items<Dongh>()) {
        for (const auto& item : list->Items()) WriteRecord(xml, kind, DonghFields(), *item);
    } else if (auto* list = window.Items<Biaog>()) {
        for (const auto& item : list->Items()) {
            NameTableDocument(item->FileName);
            WriteRecord(xml, kind, BiaogFields(), *item, &item->FileName);
        }
    } else if (auto* text = window.Content<DHWenb>()) {
        if (auto error = SaveItemText(text->FileName, text->stream, text->wbFile != 0))
            return error;
        WriteRecord(xml, kind, DHWenbFields(), *text, &text->FileName);
    } else if (auto* text = window.Content<JZWenb>()) {
        if (auto error = SaveItemText(text->FileName, text->stream)) return error;
        WriteRecord(xml, kind, JZWenbFields(), *text, &text->FileName);
    } else if (auto* clock = window.Content<Shiz>()) {
        WriteRecord(xml, kind, ShizFields(), *clock);
    } else if (auto* countdown = window.Content<Jis>()) {
        WriteRecord(xml, kind, JisFields(), *countdown);
    }
    xml.writeEndElement();
    return std::nullopt;
}

// A program's "节目" element with its windows.
std::optional<FileError> WriteProgramElement(QXmlStreamWriter& xml, const DocumentNode& program) {
    xml.writeStartElement(QStringLiteral("节目"));
    WriteAttributes(xml, ProgramFields(), *program.Program());
    for (const auto& window : program.Children())
        if (auto error = WriteWindowElement(xml, *window->Window())) return error;
    xml.writeEndElement();
    return std::nullopt;
}

// A screen's "显示屏" element with its programs.
std::optional<FileError> WriteScreenElement(QXmlStreamWriter& xml, const DocumentNode& screen) {
    xml.writeStartElement(QStringLiteral("显示屏"));
    WriteAttributes(xml, ScreenFields(), *screen.Screen());
    for (const auto& program : screen.Children())
        if (auto error = WriteProgramElement(xml, *program)) return error;
    xml.writeEndElement();
    return std::nullopt;
}

}  // namespace

std::variant<QByteArray, FileError> WriteProjectXml(DocumentTree& tree) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter xml(&buffer);
    xml.setAutoFormatting(false);
    xml.writeStartElement(QStringLiteral("Halvorin数据文件"));
    for (const auto& screen : tree.Screens())
        if (auto error = WriteScreenElement(xml, *screen)) return *error;
    xml.writeEndDocument();
    // The stream writer ends the document with a line break; the file holds the
    // root element and nothing after it.
    if (bytes.endsWith('\n')) bytes.chop(1);
    return bytes;
}

}  // namespace core
