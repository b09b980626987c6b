/*
 * Renders a text stamp into the pattern's cells. StampFont turns the request's face and height
 * into an unsmoothed font, and StampCells draws the text on a black picture the size of the
 * pattern and classifies every pixel. StampText then copies the row-major cells into the pattern's
 * column-major storage.
 */
#include "border/stamp.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "border/pattern.h"
#include "platform/shapeable_text.h"

namespace border {

namespace {

// The pixel size used for a height of 0.
constexpr int kDefaultPixelSize = 12;

QColor TextColour(const std::string& colour) {
    if (colour == "红色") return QColor(255, 0, 0);
    if (colour == "绿色") return QColor(0, 255, 0);
    if (colour == "黄色") return QColor(255, 255, 0);
    // Any other name draws black, which classifies as cell 0, the same as the background.
    return QColor(0, 0, 0);
}

QFont StampFont(const StampRequest& request) {
    QFont font;
    if (!request.face.empty()) font.setFamily(QString::fromStdString(request.face));
    font.setStyleStrategy(QFont::NoAntialias);
    if (request.height < 0) {
        font.setPixelSize(-request.height);
    } else if (request.height == 0) {
        font.setPixelSize(kDefaultPixelSize);
    } else {
        // A cell height: scale the em size so ascent + descent come out at it.
        constexpr int kProbe = 100;
        font.setPixelSize(kProbe);
        // The font is measured at 100 pixels and rescaled. If a face measures 115 there, a height
        // of 12 becomes lround(1200 / 115) = 10 pixels; the max with 1 guards against a zero
        // measure.
        const int cell = std::max(QFontMetrics(font).height(), 1);
        font.setPixelSize(std::max(
            1, static_cast<int>(std::lround(static_cast<double>(request.height) * kProbe / cell))));
    }
    return font;
}

}  // namespace

std::vector<uint8_t> StampCells(const StampRequest& request, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::black);
    if (!request.text.empty()) {
        // The painter lives only in this block, so painting has ended before the pixels are read
        // below.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        const QFont font = StampFont(request);
        painter.setFont(font);
        painter.setPen(TextColour(request.colour));
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(Qt::black);
        // Adding the ascent turns the top of the text cell into the baseline drawText expects; the
        // default y of -2 puts that top two rows above the picture.
        painter.drawText(request.x, request.y + QFontMetrics(font).ascent(),
                         platform::ShapeableText(QString::fromStdString(request.text)));
    }
    std::vector<uint8_t> cells(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            cells[static_cast<size_t>(y * width + x)] = ClassifyPixel(picture.pixel(x, y));
    return cells;
}

void StampText(core::Prgrm& program, const StampRequest& request) {
    const int w = PatternWidth(program);
    const int h = PatternHeight(program);
    const std::vector<uint8_t> cells = StampCells(request, w, h);
    // Every cell in use is overwritten, so cells not under a glyph become 0.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetCell(program, x, y, cells[static_cast<size_t>(y * w + x)]);
}

}  // namespace border
