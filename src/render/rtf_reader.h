#pragma once
// Our RTF reader: the subset of RTF that the editor writes and that users'
// files of plain formatted text hold (fonts and code pages, colours, Unicode
// escapes, bold, italic, underline, sizes, character backgrounds, alignment,
// line spacing, paragraphs, line breaks and tabs). Pictures, headers, style
// sheets, document information and every {\*...} destination are skipped,
// unknown control words ignored. Any bytes give a document: cut or garbled
// input reads as far as it makes sense, without recursion, whatever the
// nesting depth.

#include <QByteArray>

#include "render/rich_text_model.h"

namespace render {

// Whether the bytes start with "{\rtf".
bool LooksLikeRtf(const QByteArray& bytes);

// The rich text of RTF bytes.
RichText ReadRtf(const QByteArray& bytes);

// A file that is not RTF, as plain text: in the encoding its byte-order mark
// names (UTF-8, UTF-16, UTF-32), else UTF-8 when it is valid UTF-8, else GBK.
RichText ReadPlainText(const QByteArray& bytes);

// What the editor's open command makes of a file's bytes: RTF when they
// start with "{\rtf", else plain text.
RichText ReadRichTextBytes(const QByteArray& bytes);

// As much of ReadRtf as `most` asks for, read no further than it goes (the
// rest of a cut paragraph only for its style), and in `rest` what is left.
RichText ReadRtf(const QByteArray& bytes, TextExtent most, TextRest& rest);

// A reader of the paragraphs ReadRichTextBytes (or, for `plain`, ReadPlainText)
// makes of the bytes, which reads them only as far as the text asked for (a
// plain text is decoded once).
ParagraphReader RichTextReader(QByteArray bytes, bool plain);

}  // namespace render
