#pragma once
// What of an XML project counts as an element's text, one rule for the shape
// scan (core/xml_tag_scan.h) and the parser (core/project_xml_dom.h), so the
// two never judge one document differently. The text is the character data
// between the element's tags, a stretch from one tag to the next joined
// whole whatever comments, instructions and CDATA sections split it; a
// stretch of blanks alone (the line break and indentation before the
// elements inside it) is no text.

#include <QChar>
#include <cstdint>

namespace core {

// A blank as XML counts one: space, tab, CR and LF.
inline bool IsXmlBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

class ElementTextCount {
  public:
    // A run of character data of `characters` characters (kMaxXmlValueChars
    // counts them), and whether all of them are blanks.
    void AddRun(int64_t characters, bool blank) {
        stretch_ += characters;
        stretchBlank_ = stretchBlank_ && blank;
    }
    // A tag ends the stretch; true when the stretch was blanks alone and so
    // no text.
    bool EndStretch() {
        const bool dropped = stretchBlank_;
        if (!dropped) length_ += stretch_;
        stretch_ = 0;
        stretchBlank_ = true;
        return dropped;
    }
    // The characters counted so far, the open stretch among them.
    int64_t Length() const { return length_ + stretch_; }

  private:
    int64_t length_ = 0;
    int64_t stretch_ = 0;
    bool stretchBlank_ = true;
};

}  // namespace core
