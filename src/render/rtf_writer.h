#pragma once
// Our RTF writer: code page 936, fonts of charset 134 with their names in
// GBK, a colour table, one \pard with the paragraph's alignment and spacing
// per paragraph, \par after all but the last. Characters GBK lacks are
// written as \uN with one "?" to skip. ReadRtf reads what it writes back to
// the same rich text.

#include <QByteArray>

#include "render/rich_text_model.h"

namespace render {

QByteArray WriteRtf(const RichText& text);

}  // namespace render
