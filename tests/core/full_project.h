#pragma once
// A project that holds every window kind with every stored field set away from
// its default (Chinese texts included), for the round trips of both project
// file forms.

#include <string>

#include "core/document_tree.h"
#include "core/project_document.h"

namespace core::testing {

// Appends the full project to `tree`: two screens; the first with two
// programs holding one window of every kind ("图文", "文本", "单行文本",
// "静止文本", "动画", "表格", "时间", "计时", "温湿度", an unknown kind, a
// dynamic-data window, list windows without items and a countdown window
// without its content record), the second with one empty program. Paths of pictures, animations and
// table documents point into the working folders under platform::AppDir(); the files themselves are
// not made. Text items, single-line and static texts have streams but no FileName: the first save
// names their files.
void BuildFullProject(DocumentTree& tree);
void BuildFullProject(ProjectDocument& document);

// The texts in the streams, for checks on loaded files.
inline constexpr const char* kFullProjectRtf =
    "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
    "\\f0\\fs24 \\'d6\\'d0\\'ce\\'c4 text\\par}";
inline constexpr const char* kFullProjectLine = "欢迎光临 Welcome\r\n第二行\r\n";
inline constexpr const char* kFullProjectStatic = "静止文本内容\r\n两行\r\n";

}  // namespace core::testing
