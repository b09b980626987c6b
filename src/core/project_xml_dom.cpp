#include "core/project_xml_dom.h"

#include <QXmlStreamReader>
#include <optional>

#include "core/document_limits.h"
#include "core/project_counts.h"
#include "core/xml_tag_scan.h"
#include "core/xml_text.h"

namespace core {

namespace {

// Root (1), screen (2), program (3), window (4), item (5); the shape scan
// counts the same depths.
constexpr int64_t kStoredDepth = kXmlItemDepth;

// The parser's own text is English and technical; the user is told in the
// program's words where the file stops making sense.
std::string ErrorText(const QXmlStreamReader& reader) {
    const std::string line = std::to_string(reader.lineNumber());
    if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return "文件在第 " + line + " 行提前结束，内容不完整";
    return "第 " + line + " 行第 " + std::to_string(reader.columnNumber()) + " 列不是正确的 XML";
}

// The line a document type declaration starts on: the reader stands at its
// end, and its text runs from the blanks before it.
long long DeclarationLine(const QXmlStreamReader& reader) {
    const QStringView text = reader.text();
    const qsizetype start = text.indexOf(u'<');
    return reader.lineNumber() - (start < 0 ? 0 : text.sliced(start).count(u'\n'));
}

// An element's name as a refusal quotes it: only its start is ever shown.
std::string ShownName(QStringView name) {
    constexpr qsizetype kShown = 64;
    return name.left(kShown).toString().toStdString();
}

// Builds the element tree as the parser reads, counting what it makes: the
// parts of the project and the length of every value are checked on the
// parser's strings, after any reference in them is replaced, so the shape
// scan's verdict on the raw bytes is not the only one. Past a count nothing
// more is kept, and the parse goes on only to count.
class TreeBuilder {
  public:
    explicit TreeBuilder(QXmlStreamReader& reader) : reader_(reader) {}

    // Takes the token just read; false with `refusal` set when the document
    // is refused.
    bool Take(QXmlStreamReader::TokenType token);
    Result<XmlElement> Finish();

  private:
    bool Start();
    bool End();
    bool Characters();
    // Whether the start tag just read keeps its name and attribute values
    // within their length.
    bool ValuesFit();
    bool Refuse(std::string why) {
        refusal_ = std::move(why);
        return false;
    }

    // An element of the tree, or none when it is not kept.
    struct Open {
        XmlElement* element;
        long long line;
        int64_t textLength;
    };

    QXmlStreamReader& reader_;
    XmlElement root_;
    bool haveRoot_ = false;
    std::vector<Open> open_;  // elements open down to kStoredDepth, outermost first
    int64_t depth_ = 0;
    ProjectTally parts_;
    std::optional<std::string> refusal_;
};

bool TreeBuilder::Take(QXmlStreamReader::TokenType token) {
    switch (token) {
        case QXmlStreamReader::DTD:
            // The program writes none. Its entities would stand for parts and
            // values that no count of the bytes sees, and its attribute
            // defaults for attributes no tag shows.
            return Refuse("第 " + std::to_string(DeclarationLine(reader_)) +
                          " 行有文档类型定义（DOCTYPE），项目文件中不能有");
        case QXmlStreamReader::StartElement:
            return Start();
        case QXmlStreamReader::EndElement:
            return End();
        case QXmlStreamReader::Characters:
            return Characters();
        default:
            return true;
    }
}

bool TreeBuilder::Start() {
    ++depth_;
    parts_.AddElement(depth_);
    if (depth_ > kStoredDepth) return true;
    XmlElement* parent = open_.empty() ? nullptr : open_.back().element;
    XmlElement* element = nullptr;
    if (depth_ == 1) {
        haveRoot_ = true;
        element = &root_;
    } else if (parent != nullptr && !parts_.Past()) {
        element = &parent->children.emplace_back();
    }
    open_.push_back({element, reader_.lineNumber(), 0});
    if (element == nullptr) return true;
    if (!ValuesFit()) return false;
    element->name = reader_.name().toString();
    element->attributes = reader_.attributes();
    return true;
}

bool TreeBuilder::ValuesFit() {
    const auto refuse = [this](XmlValuePlace place, int64_t length) {
        return Refuse(LongXmlValue(place, reader_.lineNumber(), ShownName(reader_.name()), length));
    };
    if (const int64_t length = ValueLength(reader_.name()); length > kMaxXmlValueChars)
        return refuse(XmlValuePlace::ElementName, length);
    for (const QXmlStreamAttribute& attribute : reader_.attributes())
        if (const int64_t length = ValueLength(attribute.value()); length > kMaxXmlValueChars)
            return refuse(XmlValuePlace::Attribute, length);
    return true;
}

bool TreeBuilder::End() {
    const int64_t depth = depth_--;
    if (depth > kStoredDepth) return true;
    const Open closed = open_.back();
    open_.pop_back();
    if (closed.element == nullptr) return true;
    if (closed.textLength > kMaxXmlValueChars)
        return Refuse(LongXmlValue(XmlValuePlace::Text, closed.line,
                                   ShownName(closed.element->name), closed.textLength));
    closed.element->text = closed.element->text.trimmed();
    return true;
}

bool TreeBuilder::Characters() {
    if (open_.empty() || depth_ > kStoredDepth || open_.back().element == nullptr) return true;
    Open& current = open_.back();
    current.textLength += ValueLength(reader_.text());
    // A text past its length is counted to its end, not kept.
    if (current.textLength <= kMaxXmlValueChars) current.element->text += reader_.text();
    return true;
}

Result<XmlElement> TreeBuilder::Finish() {
    if (refusal_) return Failure{std::move(*refusal_)};
    if (reader_.hasError()) return Failure{ErrorText(reader_)};
    if (!haveRoot_) return Failure{"文件中没有任何内容"};
    if (auto tooMany = parts_.Refusal()) return Failure{std::move(*tooMany)};
    return std::move(root_);
}

}  // namespace

Result<XmlElement> ParseXmlDocument(const QByteArray& bytes) {
    // One text for the scan and the parser, whatever the file's encoding.
    const auto text = XmlText::Of(bytes);
    if (!text.ok()) return text.failure();
    if (auto refused = XmlShapeRefusal(text.value())) return Failure{std::move(*refused)};
    QXmlStreamReader reader;
    TreeBuilder tree(reader);
    text.value().Parse(reader,
                       [&tree](QXmlStreamReader::TokenType token) { return tree.Take(token); });
    return tree.Finish();
}

}  // namespace core
