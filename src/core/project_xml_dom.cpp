#include "core/project_xml_dom.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <optional>

#include "core/document_limits.h"
#include "core/project_counts.h"
#include "core/xml_element_text.h"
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
        ElementTextCount text;
        qsizetype stretchFrom;  // where in the element's text the open stretch starts
    };
    // A tag ends the open element's stretch; a stretch of blanks alone is
    // dropped from its text.
    void EndStretch();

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
            // The shape scan refuses one before the parser starts; kept for a
            // declaration it did not see.
            return Refuse(DoctypeRefusal(DeclarationLine(reader_)));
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

void TreeBuilder::EndStretch() {
    if (open_.empty() || depth_ > kStoredDepth) return;
    Open& current = open_.back();
    if (current.text.EndStretch() && current.element != nullptr)
        current.element->text.truncate(current.stretchFrom);
    if (current.element != nullptr) current.stretchFrom = current.element->text.size();
}

bool TreeBuilder::Start() {
    EndStretch();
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
    open_.push_back({element, reader_.lineNumber(), {}, 0});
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
    EndStretch();
    const int64_t depth = depth_--;
    if (depth > kStoredDepth) return true;
    const Open closed = open_.back();
    open_.pop_back();
    if (closed.element == nullptr) return true;
    if (const int64_t length = closed.text.Length(); length > kMaxXmlValueChars)
        return Refuse(LongXmlValue(XmlValuePlace::Text, closed.line,
                                   ShownName(closed.element->name), length));
    closed.element->text = closed.element->text.trimmed();
    return true;
}

bool TreeBuilder::Characters() {
    if (open_.empty() || depth_ > kStoredDepth || open_.back().element == nullptr) return true;
    Open& current = open_.back();
    const QStringView text = reader_.text();
    current.text.AddRun(ValueLength(text), std::all_of(text.begin(), text.end(), IsXmlBlank));
    // A text past its length is counted to its end, not kept.
    if (current.text.Length() <= kMaxXmlValueChars) current.element->text += text;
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

Result<XmlElement> ParseXmlText(const XmlText& text) {
    QXmlStreamReader reader;
    TreeBuilder tree(reader);
    text.Parse(reader, [&tree](QXmlStreamReader::TokenType token) { return tree.Take(token); });
    return tree.Finish();
}

Result<XmlElement> ParseXmlDocument(const QByteArray& bytes) {
    // One text for the scan and the parser, whatever the file's encoding.
    const auto text = XmlText::Of(bytes);
    if (!text.ok()) return text.failure();
    if (auto refused = XmlShapeRefusal(text.value())) return Failure{std::move(*refused)};
    return ParseXmlText(text.value());
}

}  // namespace core
