#include "core/project_xml_dom.h"

#include <QXmlStreamReader>

#include "core/xml_tag_scan.h"

namespace core {

namespace {

// Root (1), screen (2), program (3), window (4), item (5); the shape scan
// counts the same depths.
constexpr int kStoredDepth = 5;

// The parser's own text is English and technical; the user is told in the
// program's words where the file stops making sense.
std::string ErrorText(const QXmlStreamReader& reader) {
    const std::string line = std::to_string(reader.lineNumber());
    if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return "文件在第 " + line + " 行提前结束，内容不完整";
    return "第 " + line + " 行第 " + std::to_string(reader.columnNumber()) + " 列不是正确的 XML";
}

}  // namespace

Result<XmlElement> ParseXmlDocument(const QByteArray& bytes) {
    if (auto refused = XmlShapeRefusal(bytes)) return Failure{std::move(*refused)};
    QXmlStreamReader reader(bytes);
    XmlElement root;
    bool haveRoot = false;
    std::vector<XmlElement*> open;  // stored elements now open, outermost first
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                if (depth == 1) {
                    haveRoot = true;
                    root.name = reader.name().toString();
                    root.attributes = reader.attributes();
                    open.push_back(&root);
                } else if (depth <= kStoredDepth) {
                    auto& child = open.back()->children.emplace_back();
                    child.name = reader.name().toString();
                    child.attributes = reader.attributes();
                    open.push_back(&child);
                }
                break;
            case QXmlStreamReader::EndElement:
                if (depth <= kStoredDepth) {
                    open.back()->text = open.back()->text.trimmed();
                    open.pop_back();
                }
                --depth;
                break;
            case QXmlStreamReader::Characters:
                if (depth >= 1 && depth <= kStoredDepth) open.back()->text += reader.text();
                break;
            default:
                break;
        }
    }
    if (reader.hasError()) return Failure{ErrorText(reader)};
    if (!haveRoot) return Failure{"文件中没有任何内容"};
    return root;
}

}  // namespace core
