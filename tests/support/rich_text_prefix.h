#pragma once
// What a read of a text's first paragraphs or characters must give: the
// whole text up to a point.

#include <cstddef>

#include "render/rich_text_model.h"

namespace testsupport {

inline size_t CharactersOf(const render::RichText& text) {
    size_t units = 0;
    for (const render::Paragraph& paragraph : text)
        for (const render::TextRun& run : paragraph.runs)
            units += static_cast<size_t>(run.text.size());
    return units;
}

// Whether `given` is `whole` up to a point: its paragraphs as `whole` has
// them, the last one (when `cut`) with its style and only the start of its
// runs.
inline bool IsStartOf(const render::RichText& given, const render::RichText& whole, bool cut) {
    if (given.size() > whole.size()) return false;
    for (size_t i = 0; i + 1 < given.size(); ++i)
        if (given[i] != whole[i]) return false;
    if (given.empty() || !cut) return given.empty() || given.back() == whole[given.size() - 1];
    const render::Paragraph& part = given.back();
    const render::Paragraph& full = whole[given.size() - 1];
    if (part.style != full.style || part.runs.size() > full.runs.size()) return false;
    for (size_t i = 0; i < part.runs.size(); ++i) {
        const bool last = i + 1 == part.runs.size();
        if (part.runs[i].style != full.runs[i].style) return false;
        if (last ? !full.runs[i].text.startsWith(part.runs[i].text)
                 : part.runs[i].text != full.runs[i].text)
            return false;
    }
    return true;
}

}  // namespace testsupport
