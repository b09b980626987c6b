/*
 * Checks how typed input is quoted in messages. QuotedInput wraps at most the first 40 characters
 * in curly quotes, adds an ellipsis when it cuts, and shows controls as signs or as code points.
 * VisibleControls does the same for a whole message and can keep line breaks and tabs. Refusals
 * and notices are recorded in order, each with its own severity, through scripted dialogs.
 */
#include "platform/quoted_input.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dialogs.h"

namespace {

using namespace std::string_literals;

std::string Repeat(const std::string& piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// A message quotes the start of what the user typed, whole when it is short,
// and shows what would otherwise show nothing or end the message.
TEST(QuotedInput, QuotesAShortVisibleStart) {
    struct Case {
        const char* what;
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"a short text whole", "abc", "“abc”"},
        {"nothing", "", "“”"},
        {"40 characters whole", Repeat("9", 40), "“" + Repeat("9", 40) + "”"},
        {"41 characters cut", Repeat("9", 41), "“" + Repeat("9", 40) + "…”"},
        {"a megabyte cut", Repeat("x", 1 << 20), "“" + Repeat("x", 40) + "…”"},
        {"characters, not bytes", Repeat("停留", 30), "“" + Repeat("停留", 20) + "…”"},
        {"a pair of surrogates stays whole", Repeat("😀", 41), "“" + Repeat("😀", 40) + "…”"},
        {"a NUL does not end it", "12\0abc"s, "“12␀abc”"},
        {"control characters as signs", "a\x01\x07\x1b\t\n\r\x7f", "“a␁␇␛␉␊␍␡”"},
        {"a direction control", "J\u202eKL", "“J<U+202E>KL”"},
        {"a C1 control",
         "a\xc2\x85"
         "b",
         "“a<U+0085>b”"},
        {"signs after the cut are not counted", Repeat("\x01", 39) + "ab",
         "“" + Repeat("␁", 39) + "a…”"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::QuotedInput(c.text), c.quoted) << c.what;
}

TEST(QuotedInput, AMessageKeepsItsLineBreaksAndShowsOtherControls) {
    // With true, newline and tab stay as they are while NUL and ESC become signs; with false, the
    // newline becomes a sign too.
    EXPECT_EQ(platform::VisibleControls(QString::fromUtf8("a\nb\tc\0d\x1b"s), true),
              QString::fromUtf8("a\nb\tc␀d␛"));
    EXPECT_EQ(platform::VisibleControls(QStringLiteral("a\nb"), false), QString::fromUtf8("a␊b"));
}

TEST(QuotedInput, ARefusalIsShownAsOne) {
    // Both calls are recorded in order, so index 0 is the notice and index 1 the refusal.
    platform::ScopedScriptedDialogs script;
    platform::ShowNotice("已保存");
    platform::ShowRefusal("“abc”不是有效的整数值");
    ASSERT_EQ(script->messages.size(), 2u);
    EXPECT_EQ(script->messages[0].severity, platform::Severity::Notice);
    EXPECT_EQ(script->messages[1].severity, platform::Severity::Refusal);
}

}  // namespace
