#pragma once
// What `probe rtf roundtrip` prints of the text it read: {"paragraphs": [...]}
// of paragraphs {"align", "line_rule", "line_value", "runs"} and runs
// {"background", "bold", "color", "font", "italic", "size", "text",
// "underline"}, in the bytes Qt's indented JSON writer gives that object.
// It is written a paragraph at a time: a text of a million paragraphs held
// as a JSON document, and then as its text, took gigabytes.

#include <cstdio>

#include "render/rich_text_model.h"

namespace probe {

void PrintRichTextAnswer(const render::RichText& text, std::FILE* out);

}  // namespace probe
