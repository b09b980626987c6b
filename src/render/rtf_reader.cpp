/*
 * Turns RTF bytes into paragraphs of styled runs, or decodes plain text, and can stop early once
 * enough paragraphs or characters are read. Reader takes one byte at a time in Step. Braces save
 * and restore a GroupState on a stack. Control words and symbols change that state through Apply.
 * Text bytes go by destination: body bytes wait in a pending buffer with their style and code page
 * until Flush decodes them into the last paragraph, while font-table and colour-table bytes fill
 * fonts_ and colours_, which later style lookups read. RichTextReader wraps either path as a
 * ParagraphReader that reads again from the start on each call.
 */
#include "render/rtf_reader.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/outside_text.h"
#include "render/code_pages.h"

namespace render {

namespace {

// Groups nested deeper than this are read as skipped text: their braces are
// counted, their content ignored.
constexpr size_t kMaxDepth = 1024;
// A larger \fs is clamped to this; a missing or non-positive \fs goes back to 24 half points (12
// pt).
constexpr int kMaxHalfPoints = 1998;  // 999 pt

// Where text bytes go: body text is kept, Skip drops it, and the two tables collect font names and
// colours instead.
enum class Destination { Body, Skip, FontTable, ColourTable };

// Destinations whose text is not part of the document.
constexpr std::string_view kSkippedDestinations[] = {"info",         "stylesheet",
                                                     "pict",         "header",
                                                     "headerl",      "headerr",
                                                     "headerf",      "footer",
                                                     "footerl",      "footerr",
                                                     "footerf",      "object",
                                                     "listtable",    "listoverridetable",
                                                     "rsidtbl",      "generator",
                                                     "themedata",    "colorschememapping",
                                                     "latentstyles", "datastore",
                                                     "xmlnstbl",     "fldinst",
                                                     "filetbl",      "revtbl",
                                                     "author",       "operator",
                                                     "title",        "subject",
                                                     "keywords",     "comment",
                                                     "doccomm",      "company",
                                                     "footnote",     "annotation",
                                                     "atnid",        "bkmkstart",
                                                     "bkmkend",      "shpinst",
                                                     "nonshppict",   "pntext",
                                                     "pntxta",       "pntxtb",
                                                     "listtext"};

// The raw \sl and \slmult values, turned into a ParagraphStyle only by StyleOfProps.
struct ParagraphProps {
    Align align = Align::Left;
    int spacing = 0;
    bool multiple = false;
};

// Copied onto the stack at each "{" and restored at the matching "}", so formatting and
// destination set inside a group end with it.
struct GroupState {
    Destination destination = Destination::Body;
    int font = -1;  // -1: the document's default font
    // Twice the point size; 24 is 12 pt.
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // An index into colours_, not a colour.
    int colour = 0;
    // 0 means no background; CurrentStyle looks up only indices above 0.
    int background = 0;
    int unicodeSkip = 1;
    ParagraphProps paragraph;
};

// Name bytes are kept undecoded until text must be appended or the entry ends, so they decode with
// the code page \fcharset gives the entry.
struct FontEntry {
    QByteArray nameBytes;  // not decoded yet
    QString nameText;      // decoded so far
    std::string name;
    int codePage = 0;  // 0: the document's code page
};

// Example: \sl-360 gives Exact 360 twips (24 px); \sl360 gives AtLeast 360; \sl240\slmult1 gives
// Multiple 240, one line. \sl0 keeps single spacing whatever \slmult says.
ParagraphStyle StyleOfProps(const ParagraphProps& props) {
    ParagraphStyle style;
    style.align = props.align;
    if (props.spacing == 0) return style;
    if (props.multiple) {
        style.rule = LineRule::Multiple;
        style.value = std::abs(props.spacing);
    } else if (props.spacing < 0) {
        style.rule = LineRule::Exact;
        style.value = -props.spacing;
    } else {
        style.rule = LineRule::AtLeast;
        style.value = props.spacing;
    }
    return style;
}

// Decoded text without control characters other than the tab.
QString WithoutControls(QString text) {
    text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != QChar('\t'); });
    return text;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Returns -1 for a non-hex byte; callers drop the escape on -1.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Reader {
  public:
    // The text always starts with one open paragraph, so text_.back() is there for the first run.
    explicit Reader(const QByteArray& bytes) : bytes_(bytes) { text_.emplace_back(); }

    RichText Read() {
        TextRest rest;
        return Read({}, rest);
    }

    // Paragraphs end one at a time, and an ended one is never changed again:
    // once the paragraph after the most asked for has begun, those before it
    // are as a whole read leaves them. Once more text than the characters
    // asked for is read, the paragraph being read is the last given, and the
    // rest of it is read for its style alone: its text is left out, and costs
    // nothing.
    RichText Read(TextExtent most, TextRest& rest) {
        // The loop runs until the bytes end or a paragraph past the limit has begun. Example: with
        // 64 paragraphs asked for, if the character limit is passed while text_ holds 3, the limit
        // becomes 3, and reading goes on only until the next \par opens a fourth, so the third
        // keeps its full style.
        size_t paragraphs = most.paragraphs;
        while (pos_ < bytes_.size() && text_.size() <= paragraphs) {
            Step();
            // Tested only when no second byte is awaited, so full_ is never set between the two
            // bytes of one character.
            if (!full_ && !trailExpected_ && units_ + pendingUnits_ > most.characters) {
                full_ = true;
                paragraphs = std::min(paragraphs, text_.size());
            }
        }
        // A begun paragraph beyond the limit is dropped. Otherwise the input ended, and the last
        // pending bytes still have to be decoded.
        const bool begunNext = text_.size() > paragraphs;
        if (begunNext)
            text_.resize(paragraphs);
        else
            Flush();
        // Text that was left out after full_ also counts as cut, even when the kept text fits.
        const bool cut = CutToCharacters(text_, most.characters) || leftOut_;
        rest = {begunNext || cut, cut};
        return std::move(text_);
    }

  private:
    // The raw-trail test comes before the switch, so a second byte that equals "{", "}" or "\\" is
    // text, not syntax.
    void Step() {
        const char c = bytes_[pos_++];
        if (TakesRawTrail(c)) {
            TextByte(c, true);
            return;
        }
        switch (c) {
            case '{':
                OpenGroup();
                break;
            case '}':
                CloseGroup();
                break;
            case '\\':
                ControlWord();
                break;
            // Bare line breaks are ignored; only \par or a backslash before a line break ends a
            // paragraph.
            case '\r':
            case '\n':
                break;
            case '\t':
                if (!ConsumeUnit()) Flush(), AppendText(QStringLiteral("\t"));
                break;
            default:
                // Other bytes below 0x20 are dropped.
                if (static_cast<unsigned char>(c) >= 0x20) TextByte(c);
                break;
        }
    }

    // Past kMaxDepth, overflow_ only counts braces, and Skipping() holds until they close.
    // Flushing before the push gives pending bytes the style of the outer group.
    void OpenGroup() {
        unicodeToSkip_ = 0;
        trailExpected_ = false;
        if (overflow_ > 0 || stack_.size() >= kMaxDepth) {
            ++overflow_;
            return;
        }
        Flush();
        stack_.push_back(state_);
    }

    // Closing a font-table group finishes its entry, so a name with no ";" is still kept.
    void CloseGroup() {
        unicodeToSkip_ = 0;
        trailExpected_ = false;
        if (overflow_ > 0) {
            --overflow_;
            return;
        }
        if (stack_.empty()) return;  // an extra "}": nothing to close
        Flush();
        if (state_.destination == Destination::FontTable) FinishFont();
        state_ = stack_.back();
        stack_.pop_back();
    }

    // After the first byte of a double-byte character, the next byte is its
    // second one even when it is "{", "}" or a "\\" that starts no escape:
    // files written without escaping those bytes still read back whole.
    bool TakesRawTrail(char c) const {
        // Only a byte that is a valid second byte for the lead byte's code page is taken raw.
        if (!trailExpected_ || !IsTrailByte(trailCodePage_, static_cast<unsigned char>(c)))
            return false;
        // A backslash is taken as the second byte unless it starts an escape: after a lead byte,
        // "\\'41" is still read as an escape.
        return c != '\\' || !EscapeFollows();
    }

    // Whether the bytes after a "\\" at pos_ - 1 form \'hh, \\, \{ or \}.
    bool EscapeFollows() const {
        // For \'hh, both hex digits must be present after the quote.
        if (pos_ >= bytes_.size()) return false;
        const char next = bytes_[pos_];
        if (next == '\\' || next == '{' || next == '}') return true;
        return next == '\'' && pos_ + 2 < bytes_.size() && HexValue(bytes_[pos_ + 1]) >= 0 &&
               HexValue(bytes_[pos_ + 2]) >= 0;
    }

    // Notes whether a text byte of the given code page starts a double-byte
    // character whose second byte is still to come.
    void NoteTextByte(char c, int codePage) {
        // A byte that completes a character is never itself a lead, so in lead, second, next, the
        // third byte is tested afresh.
        const bool wasLead = trailExpected_;
        trailExpected_ = !wasLead && IsLeadByte(codePage, static_cast<unsigned char>(c));
        trailCodePage_ = codePage;
    }

    // Counts a character against the \ucN skip after \uN; true when skipped.
    bool ConsumeUnit() {
        if (unicodeToSkip_ == 0) return false;
        --unicodeToSkip_;
        return true;
    }

    bool Skipping() const { return overflow_ > 0 || state_.destination == Destination::Skip; }

    // `escaped`: given as \'hh, so a ";" is part of a font name.
    void TextByte(char c, bool escaped = false) {
        if (ConsumeUnit() || Skipping()) return;
        switch (state_.destination) {
            case Destination::Body:
                // Pended before NoteTextByte runs, so "starts" still reflects whether this byte is
                // the second of a character.
                PendByte(c, !trailExpected_);
                NoteTextByte(c, CurrentCodePage());
                break;
            case Destination::FontTable:
                // Only an unescaped ";" ends a font entry; \'3b stays part of the name.
                if (c == ';' && !escaped) {
                    FinishFont();
                } else {
                    FontEntry& font = fonts_[currentFont_];
                    font.nameBytes.append(c);
                    NoteTextByte(c, font.codePage != 0 ? font.codePage : ansiCodePage_);
                }
                break;
            case Destination::ColourTable:
                // Each ";" closes a colour entry. An entry with no \red, \green or \blue is
                // nullopt, so \cf on it leaves the default colour.
                if (c == ';') {
                    colours_.push_back(colourSet_ ? std::optional<uint32_t>(colourValue_)
                                                  : std::nullopt);
                    colourValue_ = 0;
                    colourSet_ = false;
                }
                break;
            case Destination::Skip:
                break;
        }
    }

    // Left out past the characters asked for, a byte is pending all the
    // same, so that what a pending byte changes (when text is flushed, and
    // with it whether a byte is the second of a character) stays as it was.
    // `starts`: the byte starts a character (is not the second byte of one).
    void PendByte(char c, bool starts) {
        // A change of style or code page flushes, so each run has one style and decodes with one
        // code page.
        const CharStyle style = CurrentStyle();
        const int codePage = CurrentCodePage();
        if (Pending() && (style != pendingStyle_ || codePage != pendingCodePage_)) Flush();
        pendingStyle_ = style;
        pendingCodePage_ = codePage;
        // Past the characters asked for, nothing is stored; the flags keep Pending() true so later
        // flushes happen as they would have.
        if (full_) {
            leftOut_ = pendingLeftOut_ = true;
            return;
        }
        pending_.append(c);
        if (starts) ++pendingUnits_;
    }

    // True for left-out bytes too, so a style change still triggers the same Flush and its reset
    // of trailExpected_.
    bool Pending() const { return !pending_.isEmpty() || pendingLeftOut_; }

    // Ends any half-read double-byte character. units_ counts decoded UTF-16 units, which is what
    // the limit test compares.
    void Flush() {
        trailExpected_ = false;
        pendingLeftOut_ = false;
        if (pending_.isEmpty()) return;
        const QString text = WithoutControls(decoder_.Decode(pending_, pendingCodePage_));
        units_ += static_cast<size_t>(text.size());
        AppendRun(text_.back(), text, pendingStyle_);
        pending_.clear();
        pendingUnits_ = 0;
    }

    void AppendText(const QString& text) {
        if (Skipping()) return;
        if (state_.destination == Destination::FontTable && currentFont_ >= 0) {
            DecodeFontName(fonts_[currentFont_]);
            fonts_[currentFont_].nameText += text;
            return;
        }
        if (state_.destination != Destination::Body) return;
        if (full_) {
            leftOut_ = true;
            return;
        }
        units_ += static_cast<size_t>(text.size());
        AppendRun(text_.back(), text, CurrentStyle());
    }

    // The paragraph that ends takes the current properties, and the next one starts with the same
    // ones until \pard or another paragraph word changes them.
    void EndParagraph() {
        if (Skipping() || state_.destination != Destination::Body) return;
        Flush();
        text_.back().style = StyleOfProps(state_.paragraph);
        text_.emplace_back();
        text_.back().style = StyleOfProps(state_.paragraph);
    }

    // Paragraph properties hold for the paragraph being read from the moment
    // they are set.
    void ParagraphChanged() {
        if (!Skipping() && state_.destination == Destination::Body)
            text_.back().style = StyleOfProps(state_.paragraph);
    }

    // A group with no \f uses the \deff font.
    int EffectiveFont() const { return state_.font >= 0 ? state_.font : defaultFont_; }

    // The effective font's \fcharset code page wins; otherwise \ansicpg, and 1252 when the file
    // gives none.
    int CurrentCodePage() const {
        const auto found = fonts_.find(EffectiveFont());
        if (found != fonts_.end() && found->second.codePage != 0) return found->second.codePage;
        return ansiCodePage_;
    }

    // A colour index outside the table, or an auto entry, leaves the style's default colour.
    CharStyle CurrentStyle() const {
        CharStyle style;
        const auto found = fonts_.find(EffectiveFont());
        if (found != fonts_.end() && !found->second.name.empty()) style.font = found->second.name;
        style.points = state_.halfPoints / 2.0;
        style.bold = state_.bold;
        style.italic = state_.italic;
        style.underline = state_.underline;
        if (const auto colour = Colour(state_.colour)) style.colour = *colour;
        if (state_.background > 0) style.background = Colour(state_.background);
        return style;
    }

    std::optional<uint32_t> Colour(int index) const {
        if (index < 0 || static_cast<size_t>(index) >= colours_.size()) return std::nullopt;
        return colours_[static_cast<size_t>(index)];
    }

    // Marks no entry as current, so a later \f in the table starts a new one.
    void FinishFont() {
        trailExpected_ = false;
        if (currentFont_ < 0) return;
        FontEntry& font = fonts_[currentFont_];
        DecodeFontName(font);
        if (!font.nameText.isEmpty())
            font.name = WithoutControls(font.nameText).trimmed().toStdString();
        font.nameText.clear();
        currentFont_ = -1;
    }

    void DecodeFontName(FontEntry& font) {
        if (font.nameBytes.isEmpty()) return;
        const int codePage = font.codePage != 0 ? font.codePage : ansiCodePage_;
        font.nameText += decoder_.Decode(font.nameBytes, codePage);
        font.nameBytes.clear();
    }

    // A backslash before a non-letter is a control symbol. Letters are read up to 32, and longer
    // words are split there.
    void ControlWord() {
        if (pos_ >= bytes_.size()) return;
        const char first = bytes_[pos_];
        if (!IsLetter(first)) {
            ++pos_;
            ControlSymbol(first);
            return;
        }
        // A control word ends any half-read double-byte character.
        trailExpected_ = false;
        const qsizetype start = pos_;
        while (pos_ < bytes_.size() && IsLetter(bytes_[pos_]) && pos_ - start < 32) ++pos_;
        const std::string_view word(bytes_.constData() + start, static_cast<size_t>(pos_ - start));
        std::optional<int> param;
        bool negative = false;
        // "-" is part of the parameter only when a digit follows it.
        if (pos_ < bytes_.size() && bytes_[pos_] == '-' && pos_ + 1 < bytes_.size() &&
            bytes_[pos_ + 1] >= '0' && bytes_[pos_ + 1] <= '9') {
            negative = true;
            ++pos_;
        }
        if (pos_ < bytes_.size() && bytes_[pos_] >= '0' && bytes_[pos_] <= '9') {
            int64_t value = 0;
            while (pos_ < bytes_.size() && bytes_[pos_] >= '0' && bytes_[pos_] <= '9') {
                // Digits saturate at INT32_MAX, so \fs99999999999 gives 2147483647, which \fs then
                // clamps to 1998.
                value = std::min<int64_t>(value * 10 + (bytes_[pos_] - '0'), INT32_MAX);
                ++pos_;
            }
            param = static_cast<int>(negative ? -value : value);
        }
        // One space after the word is its delimiter and is consumed; any further spaces are text.
        if (pos_ < bytes_.size() && bytes_[pos_] == ' ') ++pos_;
        if (word == "bin") {
            // Binary data: skipped, as far as it is there.
            const qsizetype count = std::max(0, param.value_or(0));
            pos_ += std::min(count, bytes_.size() - pos_);
            return;
        }
        if (word == "u") {
            if (ConsumeUnit()) return;
            Flush();
            const int value = param.value_or(0);
            const char16_t unit = static_cast<char16_t>(value < 0 ? value + 65536 : value);
            if (unit >= 0x20 || unit == '\t') AppendText(QString(QChar(unit)));
            // The next unicodeSkip characters are the fallback for this character and are skipped.
            unicodeToSkip_ = std::max(0, state_.unicodeSkip);
            return;
        }
        if (ConsumeUnit()) return;
        Flush();
        Apply(word, param);
    }

    void ControlSymbol(char symbol) {
        if (symbol == '\'') {
            const int high = pos_ < bytes_.size() ? HexValue(bytes_[pos_]) : -1;
            const int low = pos_ + 1 < bytes_.size() ? HexValue(bytes_[pos_ + 1]) : -1;
            // An escape without two hex digits is dropped, and the bytes after it read as plain
            // text.
            if (high < 0 || low < 0) return;
            pos_ += 2;
            TextByte(static_cast<char>(high * 16 + low), true);
            return;
        }
        if (symbol == '\\' || symbol == '{' || symbol == '}') {
            // Escaped braces and backslashes are text bytes. They are not marked escaped, so "\;"
            // handling is unchanged.
            TextByte(symbol);
            return;
        }
        trailExpected_ = false;
        if (ConsumeUnit()) return;
        switch (symbol) {
            case '*':
                // Makes the rest of the current group skipped, so an unknown \*\destination is
                // dropped until its "}".
                if (overflow_ == 0) state_.destination = Destination::Skip;
                break;
            case '~':
                Flush(), AppendText(QString(QChar(0x00A0)));
                break;
            case '_':
                Flush(), AppendText(QStringLiteral("-"));
                break;
            // A backslash before a line break is the same as \par.
            case '\r':
            case '\n':
                EndParagraph();
                break;
            default:
                break;
        }
    }

    void Apply(std::string_view word, std::optional<int> param) {
        if (overflow_ > 0) return;
        const bool on = param.value_or(1) != 0;
        GroupState& s = state_;
        // Skipped destinations are checked first, and fonttbl and colortbl never lift a skip
        // already set.
        if (std::find(std::begin(kSkippedDestinations), std::end(kSkippedDestinations), word) !=
            std::end(kSkippedDestinations)) {
            s.destination = Destination::Skip;
        } else if (word == "fonttbl") {
            if (s.destination != Destination::Skip) s.destination = Destination::FontTable;
        } else if (word == "colortbl") {
            if (s.destination != Destination::Skip) s.destination = Destination::ColourTable;
        } else if (word == "ansicpg") {
            // A missing or non-positive \ansicpg keeps the previous code page.
            if (param && *param > 0) ansiCodePage_ = *param;
        } else if (word == "deff") {
            defaultFont_ = param.value_or(0);
        } else if (word == "f") {
            // Inside the font table, \fN finishes the previous entry and creates an empty one;
            // elsewhere it selects the font.
            if (s.destination == Destination::FontTable) {
                FinishFont();
                currentFont_ = param.value_or(0);
                fonts_[currentFont_];
            } else {
                s.font = param.value_or(0);
            }
        } else if (word == "fcharset") {
            if (s.destination == Destination::FontTable && currentFont_ >= 0)
                fonts_[currentFont_].codePage = CodePageOfCharset(param.value_or(0));
        } else if (word == "red" || word == "green" || word == "blue") {
            if (s.destination != Destination::ColourTable) return;
            // Packed as 0x00BBGGRR with each part clamped to 0..255: \red255\green128 gives
            // 0x000080FF.
            const uint32_t value = static_cast<uint32_t>(std::clamp(param.value_or(0), 0, 255));
            const int shift = word == "red" ? 0 : word == "green" ? 8 : 16;
            colourValue_ = (colourValue_ & ~(0xFFu << shift)) | (value << shift);
            colourSet_ = true;
        } else if (word == "b") {
            s.bold = on;
        } else if (word == "i") {
            s.italic = on;
        } else if (word == "ul" || word == "uld" || word == "uldb" || word == "ulw" ||
                   word == "ulth" || word == "uldash" || word == "ulwave") {
            s.underline = on;
        } else if (word == "ulnone") {
            s.underline = false;
        } else if (word == "cf") {
            s.colour = param.value_or(0);
        } else if (word == "highlight" || word == "cb" || word == "chcbpat") {
            s.background = param.value_or(0);
        } else if (word == "fs") {
            s.halfPoints = param && *param > 0 ? std::min(*param, kMaxHalfPoints) : 24;
        } else if (word == "plain") {
            const GroupState reset;
            s.font = reset.font;
            s.halfPoints = reset.halfPoints;
            s.bold = s.italic = s.underline = false;
            s.colour = s.background = 0;
        } else if (word == "uc") {
            s.unicodeSkip = std::clamp(param.value_or(1), 0, 16);
        } else if (word == "pard") {
            s.paragraph = ParagraphProps{};
            ParagraphChanged();
        } else if (word == "ql" || word == "qc" || word == "qr" || word == "qj") {
            s.paragraph.align = word == "ql"   ? Align::Left
                                : word == "qc" ? Align::Center
                                : word == "qr" ? Align::Right
                                               : Align::Justify;
            ParagraphChanged();
        } else if (word == "sl") {
            s.paragraph.spacing = param.value_or(0);
            ParagraphChanged();
        } else if (word == "slmult") {
            s.paragraph.multiple = param.value_or(0) != 0;
            ParagraphChanged();
        } else if (word == "par") {
            EndParagraph();
        } else if (word == "line") {
            // A line break inside the paragraph, not a new paragraph.
            AppendText(QStringLiteral("\n"));
        } else if (word == "tab") {
            AppendText(QStringLiteral("\t"));
        } else if (word == "emdash") {
            AppendText(QString(QChar(0x2014)));
        } else if (word == "endash") {
            AppendText(QString(QChar(0x2013)));
        } else if (word == "bullet") {
            AppendText(QString(QChar(0x2022)));
        } else if (word == "lquote") {
            AppendText(QString(QChar(0x2018)));
        } else if (word == "rquote") {
            AppendText(QString(QChar(0x2019)));
        } else if (word == "ldblquote") {
            AppendText(QString(QChar(0x201C)));
        } else if (word == "rdblquote") {
            AppendText(QString(QChar(0x201D)));
        }
    }

    // Held by reference, so the bytes must outlive the Reader.
    const QByteArray& bytes_;
    qsizetype pos_ = 0;
    RichText text_;
    GroupState state_;
    std::vector<GroupState> stack_;
    // How many groups are open beyond kMaxDepth.
    size_t overflow_ = 0;
    int unicodeToSkip_ = 0;
    bool trailExpected_ = false;
    int trailCodePage_ = 0;
    int ansiCodePage_ = 1252;
    int defaultFont_ = 0;
    std::map<int, FontEntry> fonts_;
    int currentFont_ = -1;
    // Indexed by \cf, \cb, \highlight and \chcbpat values, in the order the table lists its
    // entries.
    std::vector<std::optional<uint32_t>> colours_;
    uint32_t colourValue_ = 0;
    bool colourSet_ = false;
    QByteArray pending_;
    size_t pendingUnits_ = 0;      // the characters the pending bytes start
    bool pendingLeftOut_ = false;  // bytes would be pending but were left out
    size_t units_ = 0;             // of the text given
    bool full_ = false;            // the characters asked for are read
    bool leftOut_ = false;         // text was left out past them
    CharStyle pendingStyle_;
    int pendingCodePage_ = 0;
    CodePageDecoder decoder_;
};

}  // namespace

bool LooksLikeRtf(const QByteArray& bytes) {
    // Only the prefix is checked, so anything before "{\rtf" makes the bytes read as plain text.
    return bytes.startsWith("{\\rtf");
}

RichText ReadRtf(const QByteArray& bytes) {
    return Reader(bytes).Read();
}

RichText ReadRtf(const QByteArray& bytes, TextExtent most, TextRest& rest) {
    return Reader(bytes).Read(most, rest);
}

RichText ReadPlainText(const QByteArray& bytes) {
    return RichTextOfPlainText(platform::DecodeOutsideText(bytes));
}

ParagraphReader RichTextReader(QByteArray bytes, bool plain) {
    // Plain text is decoded once and shared by every call.
    if (plain || !LooksLikeRtf(bytes)) {
        auto text = std::make_shared<const QString>(platform::DecodeOutsideText(bytes));
        return [text](TextExtent most, TextRest& rest) {
            return RichTextOfPlainText(*text, most, rest);
        };
    }
    // The RTF bytes are moved into the reader. Each call builds a fresh Reader and parses from the
    // start, so a caller that grows its extent re-reads everything.
    return [bytes = std::move(bytes)](TextExtent most, TextRest& rest) {
        return ReadRtf(bytes, most, rest);
    };
}

RichText ReadRichTextBytes(const QByteArray& bytes) {
    return LooksLikeRtf(bytes) ? ReadRtf(bytes) : ReadPlainText(bytes);
}

}  // namespace render
