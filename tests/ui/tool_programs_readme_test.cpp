// The README's table of the programs the 工具 menu tries on PATH is the one
// the program uses, so a user who reads it installs a program that starts.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include "ui/tool_programs.h"

namespace {

#ifndef VORLENTA_FIXTURES
#error "the test needs the source tree"
#endif

QString Readme() {
    QFile file(QStringLiteral(VORLENTA_FIXTURES "/../../README.md"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(ToolPrograms, ReadmeListsTheProgramsTriedForEachKey) {
    const QString readme = Readme();
    ASSERT_FALSE(readme.isEmpty());
    for (const char* key : {"notepad", "calculator", "paint"}) {
        const QRegularExpression row(QStringLiteral("\\| `%1` \\| ([^|\\n]*) \\|").arg(key));
        const QRegularExpressionMatch match = row.match(readme);
        ASSERT_TRUE(match.hasMatch()) << key;
        EXPECT_EQ(match.captured(1).split(", "), ui::FallbackPrograms(key)) << key;
    }
}

}  // namespace
