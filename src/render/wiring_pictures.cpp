#include "render/wiring_pictures.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "render/wiring_rules.h"

namespace render {

namespace {

// How the chips of one chain stand: `rows` chips above each other per group;
// data enters the first group at the bottom (upward) or at the top.
struct ChainShape {
    int rows = 1;
    bool upward = false;
};

struct Picture {
    int chains = 0;  // chains stacked over the picture's height; 0 draws "无" (none)
    ChainShape shape;
};

// Groups of chips along a chain: two, the dots, and the last one.
constexpr int kGroupLefts[] = {26, 96, 206};
constexpr int kChipWidth = 44;
constexpr int kDotsLeft = 160;
constexpr int kDotsRight = 186;
constexpr int kMargin = 4;
constexpr int kArrowHead = 4;

std::optional<Picture> PictureNamed(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "16_1" || lower == "8_1") return Picture{2, {1, false}};
    if (lower == "4_1") return Picture{4, {1, false}};
    if (lower == "8_2") return Picture{1, {2, true}};
    if (lower == "8_3") return Picture{1, {2, false}};
    if (lower == "4_2") return Picture{2, {2, false}};
    if (lower == "4_3") return Picture{2, {2, true}};
    if (lower == "4_4") return Picture{1, {4, false}};
    if (lower == "4_5") return Picture{1, {4, true}};
    if (lower == "1_1") return Picture{1, {8, true}};
    if (lower == "1_2") return Picture{1, {8, false}};
    if (lower == "none") return Picture{};
    return std::nullopt;
}

// A line from `from` to `to` (horizontal or vertical) with a head at `to`.
void Arrow(QPainter& painter, QPoint from, QPoint to) {
    painter.drawLine(from, to);
    const int dx = to.x() > from.x() ? 1 : (to.x() < from.x() ? -1 : 0);
    const int dy = to.y() > from.y() ? 1 : (to.y() < from.y() ? -1 : 0);
    const QPoint back(-dx * kArrowHead, -dy * kArrowHead);
    const QPoint across = dx != 0 ? QPoint(0, kArrowHead / 2 + 1) : QPoint(kArrowHead / 2 + 1, 0);
    painter.setBrush(Qt::black);
    painter.drawPolygon(QPolygon({to, to + back + across, to + back - across}));
    painter.setBrush(Qt::NoBrush);
}

void Chip(QPainter& painter, const QRect& box) {
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    QFont font = painter.font();
    font.setPixelSize(std::clamp(box.height() - 3, 7, 12));
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, QStringLiteral("595"));
}

// A path from the right side of one chip to the left side of another: right,
// across to the other's row, right again.
void Link(QPainter& painter, QPoint from, QPoint to, bool head) {
    const int middle = (from.x() + to.x()) / 2;
    painter.drawLine(from, QPoint(middle, from.y()));
    painter.drawLine(QPoint(middle, from.y()), QPoint(middle, to.y()));
    if (head)
        Arrow(painter, QPoint(middle, to.y()), to);
    else
        painter.drawLine(QPoint(middle, to.y()), to);
}

// One chain over the band from `top` to `bottom`.
void Chain(QPainter& painter, int top, int bottom, const ChainShape& shape) {
    const int rows = shape.rows;
    // Room for the arrows between the chips of a group, while there is room.
    const int gap = rows <= 2 ? 10 : (rows <= 4 ? 8 : 4);
    const int chipHeight = std::min(18, (bottom - top - (rows - 1) * gap) / rows);
    const int used = rows * chipHeight + (rows - 1) * gap;
    const int first = top + (bottom - top - used) / 2;
    auto rowTop = [&](int row) { return first + row * (chipHeight + gap); };
    auto box = [&](int group, int row) {
        return QRect(kGroupLefts[group], rowTop(row), kChipWidth, chipHeight);
    };
    // Data runs through a group from its entry row to its exit row.
    const int entry = shape.upward ? rows - 1 : 0;
    const int exit = shape.upward ? 0 : rows - 1;
    const int step = shape.upward ? -1 : 1;
    auto middleY = [&](int row) { return rowTop(row) + chipHeight / 2; };

    for (int group = 0; group < 3; ++group) {
        for (int row = 0; row < rows; ++row) Chip(painter, box(group, row));
        for (int row = entry; row != exit; row += step) {
            const int x = kGroupLefts[group] + kChipWidth / 2;
            const QPoint from(x, shape.upward ? rowTop(row) - 1 : rowTop(row) + chipHeight);
            const QPoint to(
                x, shape.upward ? rowTop(row + step) + chipHeight : rowTop(row + step) - 1);
            Arrow(painter, from, to);
        }
    }
    Arrow(painter, QPoint(kMargin, middleY(entry)), QPoint(kGroupLefts[0] - 1, middleY(entry)));
    Link(painter, QPoint(kGroupLefts[0] + kChipWidth, middleY(exit)),
         QPoint(kGroupLefts[1] - 1, middleY(entry)), true);
    // The chips left out between the second group and the last.
    Link(painter, QPoint(kGroupLefts[1] + kChipWidth, middleY(exit)),
         QPoint(kDotsLeft, middleY(entry)), false);
    for (int x = kDotsLeft + 4; x < kDotsRight - 2; x += 8)
        painter.fillRect(QRect(x, middleY(entry) - 1, 3, 3), Qt::black);
    Arrow(painter, QPoint(kDotsRight, middleY(entry)), QPoint(kGroupLefts[2] - 1, middleY(entry)));
    Arrow(painter, QPoint(kGroupLefts[2] + kChipWidth, middleY(exit)),
          QPoint(kWiringPictureWidth - kMargin, middleY(exit)));
}

}  // namespace

std::optional<QImage> DrawWiringPicture(std::string_view name) {
    const std::optional<Picture> picture = PictureNamed(name);
    if (!picture) return std::nullopt;
    QImage image(kWiringPictureWidth, kWiringPictureHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        QFont font = painter.font();
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        painter.setPen(QPen(Qt::black, 1));
        if (picture->chains == 0) {
            font.setPixelSize(28);
            painter.setFont(font);
            painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("无"));
        }
        const int band = (kWiringPictureHeight - 2 * kMargin) / std::max(picture->chains, 1);
        for (int chain = 0; chain < picture->chains; ++chain)
            Chain(painter, kMargin + chain * band, kMargin + (chain + 1) * band, picture->shape);
    }
    return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
}

}  // namespace render
