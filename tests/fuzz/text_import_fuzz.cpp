// Fuzz target of the single-line text import: any bytes as a text file
// imported into the memo, as a stream read from a project, and as an
// unattended override file. Every text is UTF-8; an imported text has no NUL
// and only CR LF line breaks, and keeps a UTF-8 file's characters (one with
// the mark of a wider encoding is read in that encoding); no text read starts
// with U+FEFF (the mark and every U+FEFF after it go at the first read), so a
// text read, written out as UTF-8 and read again is the same text; memo and
// stream go into each other without loss; an override file that is UTF-8
// without a mark is taken as it is, one read again is the same, and the file
// read gives what its bytes give.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "compile/unattended_override.h"
#include "fuzz_check.h"
#include "fuzz_files.h"
#include "render/text_panel_rules.h"

namespace {

using fuzzcheck::Check;

bool OnlyCrLfBreaks(std::string_view text) {
    for (size_t n = 0; n < text.size(); ++n) {
        if (text[n] == '\r' && (n + 1 == text.size() || text[n + 1] != '\n')) return false;
        if (text[n] == '\n' && (n == 0 || text[n - 1] != '\r')) return false;
    }
    return true;
}

// A file that starts with the mark of UTF-16 or UTF-32 (little or big
// endian; UTF-32 LE starts as UTF-16 LE does) is read in that encoding.
bool HasWideMark(std::string_view bytes) {
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
           bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4));
}

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// The file's text as the import takes it: up to a NUL, without a byte-order
// mark and the U+FEFF right after it.
std::string_view ImportedPart(std::string_view bytes) {
    bytes = bytes.substr(0, bytes.find('\0'));
    while (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
    return bytes;
}

void CheckImport(std::string_view bytes) {
    const std::string text = render::ImportedText(fuzzfiles::ByteArray(bytes));
    Check(fuzzfiles::IsUtf8(text));
    Check(text.find('\0') == std::string::npos);
    Check(OnlyCrLfBreaks(text));
    Check(!text.starts_with(kUtf8Mark));
    Check(render::ImportedText(fuzzfiles::ByteArray(text)) == text);
    const std::string_view part = ImportedPart(bytes);
    if (!HasWideMark(bytes) && fuzzfiles::IsUtf8(part)) Check(text == render::TextStreamOf(part));
    const std::string memo = render::MemoTextOf(text);
    Check(memo.find('\r') == std::string::npos);
    Check(render::TextStreamOf(memo) == text);
}

void CheckStream(std::string_view stream) {
    const std::string memo = render::MemoTextOf(stream);
    Check(memo.find('\r') == std::string::npos);
    Check(render::MemoTextOf(render::TextStreamOf(memo)) == memo);
    Check(render::TextStreamOf(memo) == render::TextStreamOf(stream));
}

void CheckOverride(std::string_view bytes) {
    const std::string text = compile::OverrideTextOf(fuzzfiles::ByteArray(bytes));
    Check(fuzzfiles::IsUtf8(text));
    if (fuzzfiles::IsUtf8(bytes) && !bytes.starts_with(kUtf8Mark)) Check(text == bytes);
    Check(!text.starts_with(kUtf8Mark));
    Check(compile::OverrideTextOf(fuzzfiles::ByteArray(text)) == text);
    const auto read = compile::ReadOverrideText(fuzzfiles::WriteFile("override.txt", bytes));
    Check(read.has_value() && *read == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzzfiles::Bytes(data, size);
    CheckImport(bytes);
    CheckStream(bytes);
    CheckOverride(bytes);
    return 0;
}
