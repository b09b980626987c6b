#pragma once
// One text laid out and drawn by every renderer that takes text from the
// user's files or records: rich text (pages, column, single line), the text
// item's stream, a plain-text file's item, the rich-text editor (the text in
// the editor's document and laid out from it as the editor lays out its item),
// the single-line and static text windows, table cells, the analog clock's
// face text, the digital clock (its date, weekday and time lines in a font the
// text names), the countdown, and the border stamp. Each gives its picture and
// the shape the picture must have for the window.

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QTextDocument>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "border/stamp.h"
#include "core/clock_layout.h"
#include "core/content_records.h"
#include "platform/bitmap.h"
#include "platform/gbk.h"
#include "render/analog_clock_renderer.h"
#include "render/countdown_renderer.h"
#include "render/digital_clock_renderer.h"
#include "render/editor_pages.h"
#include "render/font_measures.h"
#include "render/item_pages.h"
#include "render/rich_text_pages.h"
#include "render/rtf_reader.h"
#include "render/rtf_writer.h"
#include "render/single_line_renderer.h"
#include "render/static_text_renderer.h"
#include "render/table_document.h"
#include "render/table_renderer.h"
#include "render/text_panel_rules.h"
#include "tabledoc/grid_members.h"

namespace testsupport {

struct TextWindow {
    int width = 32;
    int height = 16;
    // Bits that pick among each renderer's layouts: 0-1 the static text's
    // alignment and the digital clock's date style, 2 a scrolling single line
    // and the clock's weekday, 3 a two-line countdown, the clock's two-digit
    // year and the editor's single line, 4 a one-row clock and the editor's
    // scrolling column, 5-6 the rich text's top offset, 7 the clock's
    // placeholder digits.
    uint8_t choices = 0;
};

// What a picture must measure for a window W x H.
enum class PictureShape {
    Window,  // W x H
    Pages,   // W wide, one or more pages of H
    Column,  // W wide, none or more pages of H
    Strip,   // H high, at least W wide
};

struct RenderedText {
    std::string renderer;
    PictureShape shape = PictureShape::Window;
    QImage picture;
    bool ok = true;  // false: the renderer refused the record with its message
    // False where the text reaches the renderer as other characters: a table
    // cell holds GBK, which turns a character it lacks into "?", and a table
    // file's bytes are read as GBK whatever they were.
    bool asCharacters = true;
};

inline bool FitsTheWindow(const RenderedText& r, const TextWindow& w) {
    const int pw = r.picture.width(), ph = r.picture.height();
    switch (r.shape) {
        case PictureShape::Window:
            return pw == w.width && ph == w.height;
        case PictureShape::Pages:
            return pw == w.width && ph >= w.height && ph % w.height == 0;
        case PictureShape::Column:
            return (ph == 0 || pw == w.width) && ph % w.height == 0;
        case PictureShape::Strip:
            return ph == w.height && pw >= w.width;
    }
    return false;
}

namespace textdetail {

inline QImage ImageOf(const platform::Bitmap& bitmap) {
    return bitmap.IsEmpty() ? QImage() : bitmap.Image().copy();
}

inline render::RichText RichTextOf(const QString& text) {
    render::Paragraph paragraph;
    render::AppendRun(paragraph, text, {});
    return {paragraph};
}

inline QDateTime Moment() {
    return QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15));
}

// The layout the rich-text editor picks for its item from the choices.
inline render::RichTextMode EditorMode(const TextWindow& w) {
    return render::EditorLayoutMode((w.choices & 16) ? "上移" : "左移", (w.choices & 8) != 0);
}

// The text in the editor's document as the editor opens an item holding it,
// and the item's pages as the editor lays them out from that document.
inline QImage EditorPicture(const render::RichText& text, const render::PageGeometry& page,
                            const TextWindow& w) {
    QTextDocument document;
    render::FillDocument(document, text, render::FontUnits::Points);
    return ImageOf(render::RenderEditorDocument(document, page, EditorMode(w), 0));
}

// A digital clock showing every field, its date style, weekday, year digits
// and placeholders picked by the choices, its font named by the text.
inline core::Shiz DigitalClockOf(const std::string& fontName, const TextWindow& w) {
    static const char* const kStyles[] = {"2009年01月01号", "2009/01/01", "2009-01-01", "其他"};
    core::Shiz clock = core::NewShiz();
    clock.fengg = kStyles[w.choices & 3];
    clock.gouc_xq = (w.choices & 4) ? "y" : "n";
    clock.nianf = (w.choices & 8) ? "2" : "4";
    if (w.choices & 16) clock.fenh = "单行";
    clock.zit = fontName;
    return clock;
}

inline QImage TablePicture(const std::string& gbk, const TextWindow& w, bool& ok) {
    tabledoc::GridModel m = render::NewTableGrid({}).Model();
    tabledoc::RowSetCount(m, 2);
    tabledoc::ColumnSetCount(m, 2);
    tabledoc::ColumnSetWidth(m, 1, w.width);
    tabledoc::RowSetHeight(m, 1, w.height);
    render::ApplyEditorGridDefaults(m, {});
    tabledoc::CellSetValue(m, 1, 1, gbk);
    auto pages = render::RenderTablePages(m, w.width, w.height, {});
    ok = pages.ok();
    return ok ? ImageOf(pages.value().pages) : QImage();
}

inline QImage StampPicture(const std::string& utf8, const TextWindow& w) {
    border::StampRequest request;
    request.text = utf8;
    const std::vector<uint8_t> cells = border::StampCells(request, w.width, w.height);
    QImage picture(w.width, w.height, QImage::Format_Grayscale8);
    for (int y = 0; y < w.height; ++y)
        for (int x = 0; x < w.width; ++x)
            picture.setPixel(x, y, cells.at(static_cast<size_t>(y * w.width + x)));
    return picture;
}

}  // namespace textdetail

// `text` through every renderer, in a window of w.width x w.height.
inline std::vector<RenderedText> RenderTextEverywhere(const QString& text, const TextWindow& w) {
    using namespace textdetail;
    std::vector<RenderedText> out;
    const render::CanvasFontMeasures measures;
    const std::string utf8 = text.toStdString();
    const render::RichText rich = RichTextOf(text);
    const render::PageGeometry page{w.width, w.height, (w.choices >> 5) & 3};
    const auto add = [&](std::string name, PictureShape shape, QImage picture, bool ok = true,
                         bool asCharacters = true) {
        out.push_back({std::move(name), shape, std::move(picture), ok, asCharacters});
    };
    const auto addBitmap = [&](std::string name, PictureShape shape,
                               const std::function<core::Result<void>(platform::Bitmap&)>& draw) {
        platform::Bitmap picture(w.width, w.height);
        const bool ok = draw(picture).ok();
        add(std::move(name), shape, ImageOf(picture), ok);
    };

    add("rich text pages", PictureShape::Pages,
        ImageOf(render::RenderRichText(rich, page, render::RichTextMode::Pages, 0)));
    add("rich text column", PictureShape::Column,
        ImageOf(render::RenderRichText(rich, page, render::RichTextMode::Column, 0)));
    add("rich text single line", PictureShape::Pages,
        ImageOf(render::RenderRichText(rich, page, render::RichTextMode::SingleLine, 0)));
    addBitmap("text item", PictureShape::Pages, [&](platform::Bitmap& pages) {
        core::Wenb item = core::NewWenb();
        item.stream = render::WriteRtf(rich).toStdString();
        item.topOffset = page.topOffset;
        return render::PrepareWenbItem(item, {w.width, w.height}, pages);
    });
    add("plain text file item", PictureShape::Pages,
        ImageOf(render::RenderRichText(render::ReadPlainText(text.toUtf8()), page,
                                       render::RichTextMode::Pages, 0)));
    add("rich text editor",
        EditorMode(w) == render::RichTextMode::Column ? PictureShape::Column : PictureShape::Pages,
        EditorPicture(rich, page, w));
    addBitmap("single-line window", PictureShape::Strip, [&](platform::Bitmap& strip) {
        core::DHWenb record = core::NewDHWenb();
        record.stream = render::TextStreamOf(utf8);
        if (w.choices & 4) record.tj = "左移";
        return render::RenderSingleLine(record, w.width, w.height, measures, strip);
    });
    addBitmap("static text window", PictureShape::Window, [&](platform::Bitmap& picture) {
        static const char* const kAlignments[] = {"左对齐", "右对齐", "居中", "平分"};
        core::JZWenb record = core::NewJZWenb();
        record.stream = render::TextStreamOf(utf8);
        record.duiq = kAlignments[w.choices & 3];
        return render::RenderStaticText(record, w.width, w.height, measures, picture);
    });
    bool ok = true;
    QImage table = TablePicture(platform::ToGbk(utf8), w, ok);
    add("table cell", PictureShape::Pages, std::move(table), ok, false);
    table = TablePicture(utf8, w, ok);
    add("table cell of file bytes", PictureShape::Pages, std::move(table), ok, false);
    addBitmap("analog clock", PictureShape::Window, [&](platform::Bitmap& picture) {
        core::Shiz clock = core::NewShiz();
        clock.fengg = "模拟时钟";
        clock.gud = utf8;
        core::ClockLayout layout;
        return render::RenderAnalogClock(clock, w.width, w.height, Moment(), layout, picture);
    });
    addBitmap("digital clock", PictureShape::Window, [&](platform::Bitmap& picture) {
        core::Shiz clock = DigitalClockOf(utf8, w);
        core::ClockLayout layout;
        return render::RenderDigitalClock(clock, w.width, w.height, Moment(),
                                          (w.choices & 128) != 0, layout, measures, picture);
    });
    out.back().asCharacters = false;  // the text names the font; the clock draws its own
    addBitmap("countdown", PictureShape::Window, [&](platform::Bitmap& picture) {
        core::Jis countdown = core::NewJis();
        countdown.gud = utf8;
        countdown.duoh = (w.choices & 8) ? 1 : 0;
        return render::RenderCountdown(countdown, w.width, w.height, Moment(), measures, picture);
    });
    add("border stamp", PictureShape::Window, StampPicture(utf8, w));
    return out;
}

}  // namespace testsupport
