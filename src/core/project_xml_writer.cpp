#include "core/project_xml_writer.h"

#include "core/project_item_files.h"
#include "core/project_xml_fields.h"

namespace core {

namespace {

const QString kRootName = QStringLiteral("Halvorin数据文件");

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

}  // namespace

ProjectXmlWriter::ProjectXmlWriter() : buffer_(&bytes_), xml_() {
    buffer_.open(QIODevice::WriteOnly);
    xml_.setDevice(&buffer_);
    xml_.setAutoFormatting(false);
    xml_.writeStartElement(kRootName);
}

void ProjectXmlWriter::BeginScreen(const Scrn& screen) {
    xml_.writeStartElement(QStringLiteral("显示屏"));
    WriteAttributes(xml_, ScreenFields(), screen);
}

void ProjectXmlWriter::BeginProgram(const Prgrm& program) {
    xml_.writeStartElement(QStringLiteral("节目"));
    WriteAttributes(xml_, ProgramFields(), program);
}

void ProjectXmlWriter::End() {
    xml_.writeEndElement();
}

std::optional<FileError> ProjectXmlWriter::WriteWindow(Neir& window) {
    xml_.writeStartElement(QStringLiteral("内容"));
    WriteAttributes(xml_, WindowFields(), window);
    const char* kind = TypetOfKind(window.Kind());
    if (auto* list = window.Items<Tuw>()) {
        for (const auto& item : list->Items()) WriteRecord(xml_, kind, TuwFields(), *item);
    } else if (auto* list = window.Items<Wenb>()) {
        for (const auto& item : list->Items()) {
            if (auto error = SaveItemText(item->FileName, item->stream)) return error;
            WriteRecord(xml_, kind, WenbFields(), *item, &item->FileName);
        }
    } else if (auto* list = window.Items<Dongh>()) {
        for (const auto& item : list->Items()) WriteRecord(xml_, kind, DonghFields(), *item);
    } else if (auto* list = window.Items<Biaog>()) {
        for (const auto& item : list->Items()) {
            NameTableDocument(item->FileName);
            WriteRecord(xml_, kind, BiaogFields(), *item, &item->FileName);
        }
    } else if (auto* text = window.Content<DHWenb>()) {
        if (auto error = SaveItemText(text->FileName, text->stream, text->wbFile != 0))
            return error;
        WriteRecord(xml_, kind, DHWenbFields(), *text, &text->FileName);
    } else if (auto* text = window.Content<JZWenb>()) {
        if (auto error = SaveItemText(text->FileName, text->stream)) return error;
        WriteRecord(xml_, kind, JZWenbFields(), *text, &text->FileName);
    } else if (auto* clock = window.Content<Shiz>()) {
        WriteRecord(xml_, kind, ShizFields(), *clock);
    } else if (auto* countdown = window.Content<Jis>()) {
        WriteRecord(xml_, kind, JisFields(), *countdown);
    }
    xml_.writeEndElement();
    return std::nullopt;
}

QByteArray ProjectXmlWriter::Finish() {
    xml_.writeEndDocument();
    buffer_.close();
    // The stream writer ends the document with a line break; the file holds the
    // root element and nothing after it.
    if (bytes_.endsWith('\n')) bytes_.chop(1);
    return bytes_;
}

std::variant<QByteArray, FileError> WriteProjectXml(DocumentTree& tree) {
    ProjectXmlWriter writer;
    for (const auto& screen : tree.Screens()) {
        writer.BeginScreen(*screen->Screen());
        for (const auto& program : screen->Children()) {
            writer.BeginProgram(*program->Program());
            for (const auto& window : program->Children())
                if (auto error = writer.WriteWindow(*window->Window())) return *error;
            writer.End();
        }
        writer.End();
    }
    return writer.Finish();
}

}  // namespace core
