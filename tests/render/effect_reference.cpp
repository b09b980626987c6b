/*
 * Works out, pixel by pixel and straight from each effect's formulas, which page pixel one step of
 * a straight or corner effect puts at each image pixel, and whether that step completes the
 * effect. Makers maps each effect name to a factory that takes the image width W, height H,
 * progress p and step g. The factory returns an Outcome holding a per-pixel Rule and a completion
 * flag. Table builds that map once. Step runs the factory and copies page pixels into the image,
 * or the whole page once complete. The four moves go through MoveStep instead, because they scroll
 * what the image already shows rather than reveal page pixels in place.
 */
#include "effect_reference.h"

#include <functional>
#include <map>
#include <optional>

#include "core/globals.h"

namespace reference {

namespace {

// A page coordinate; it may fall outside the page, and Step then skips it.
struct Source {
    int x, y;
};
// For pixel (x, y): the page pixel it takes in this step, if any.
using Rule = std::function<std::optional<Source>(int x, int y)>;

// When complete is set, Step ignores rule and copies the whole page.
struct Outcome {
    Rule rule;
    bool complete;
};

// A half-open band [min, max), whichever order the edges come in. For example, Between(5, 10, 3)
// is true because 3 <= 5 < 10, while v = 10 is outside.
bool Between(int v, int a, int b) {  // v in the band between edges a and b
    return a <= b ? (v >= a && v < b) : (v >= b && v < a);
}

// A pixel inside the revealed area takes the page pixel at its own position; outside it, the image
// keeps what it had.
std::optional<Source> Same(bool in, int x, int y) {
    return in ? std::optional<Source>(Source{x, y}) : std::nullopt;
}

using Maker = std::function<Outcome(int W, int H, int p, int g)>;

// 'L' reveals the band [W - p, W - p + g). With W = 100, g = 10 and p = 0 that is [100, 110),
// empty, and p = 100 completes. 'R' reveals [p - g, p), and 'T' works like 'L' on rows. Any other
// character gets the bottom rule.
Maker Cover(char side) {
    return [side](int W, int H, int p, int g) {
        switch (side) {
            case 'L':
                return Outcome{
                    [=](int x, int y) { return Same(Between(x, W - p, W - p + g), x, y); }, p >= W};
            case 'R':
                return Outcome{[=](int x, int y) { return Same(Between(x, p - g, p), x, y); },
                               p >= W};
            case 'T':
                return Outcome{
                    [=](int x, int y) { return Same(Between(y, H - p, H - p + g), x, y); }, p >= H};
            default:
                return Outcome{[=](int x, int y) { return Same(Between(y, p - g, p), x, y); },
                               p >= H};
        }
    };
}

// Corner rectangles of width a and height b at the named corner.
bool InCorner(char corner, int W, int H, int a, int b, int x, int y) {
    // Corner '1' is top-left, '2' top-right, '3' bottom-left and '4' bottom-right; a is the
    // rectangle's width and b its height.
    const bool left = corner == '1' || corner == '3';
    const bool top = corner == '1' || corner == '2';
    return (left ? x < a : x >= W - a) && (top ? y < b : y >= H - b);
}

std::map<std::string, Maker> Makers() {
    std::map<std::string, Maker> m;
    m["左覆盖"] = Cover('L');
    m["右覆盖"] = Cover('R');
    m["上覆盖"] = Cover('T');
    m["下覆盖"] = Cover('B');
    // Slats start every 20 pixels of width, and each step reveals only the new band [x0 + p, x0 +
    // p + g) in each slat. With W = 300 and g = 3, p = 0 reveals x in [0, 3) of each of 15 slats.
    // The effect completes once p reaches the slat width, 20.
    m["水平百叶"] = [](int W, int, int p, int g) {
        return Outcome{[=](int x, int y) {
                           bool in = false;
                           for (int x0 = 0; x0 < W; x0 += 20)
                               in = in || (x >= x0 + p && x < x0 + p + g);
                           return Same(in, x, y);
                       },
                       p >= 20};
    };
    // Here each slat's band runs from the slat start y0 to y0 + p + g, so every step reveals the
    // whole covered part again, not just the new rows.
    m["垂直百叶"] = [](int, int H, int p, int g) {
        return Outcome{[=](int x, int y) {
                           bool in = false;
                           for (int y0 = 0; y0 < H; y0 += 20)
                               in = in || (y >= y0 && y < y0 + p + g);
                           return Same(in, x, y);
                       },
                       p >= 20};
    };
    // The band is centred on W / 2 with half-width p + g; the effect completes once its right edge
    // reaches W.
    m["左右对开"] = [](int W, int, int p, int g) {
        return Outcome{
            [=](int x, int y) { return Same(x >= W / 2 - p - g && x < W / 2 + p + g, x, y); },
            W / 2 + p + g >= W};
    };
    m["上下对开"] = [](int, int H, int p, int g) {
        return Outcome{
            [=](int x, int y) { return Same(y >= H / 2 - p - g && y < H / 2 + p + g, x, y); },
            H / 2 + p + g >= H};
    };
    // Two bands of width g + 1 close in from both sides. Completion needs p >= W / 2 + 1: for W =
    // 101 that is 51, so with g = 4 the first completing p is 52.
    m["左右闭合"] = [](int W, int, int p, int g) {
        return Outcome{[=](int x, int y) {
                           return Same(Between(x, p, p + g + 1) || Between(x, W - p - g - 1, W - p),
                                       x, y);
                       },
                       p >= W / 2 + 1};
    };
    m["上下闭合"] = [](int, int H, int p, int g) {
        return Outcome{[=](int x, int y) {
                           return Same(Between(y, p, p + g + 1) || Between(y, H - p - g - 1, H - p),
                                       x, y);
                       },
                       p >= H / 2 + 1};
    };
    // Diagonal covers: row y starts at x0 + dy * y; rows run while the
    // start stays inside, the first row always.
    const auto diagonal = [](int start(int W, int H, int p), int dx, bool right) {
        return [=](int W, int H, int p, int g) {
            return Outcome{
                [=](int x, int y) {
                    // The start is walked row by row down to y, since whether row y is reached
                    // depends on every row above it.
                    for (int row = 0, x0 = start(W, H, p); row <= y; ++row, x0 += dx) {
                        // Once a later row's start leaves the image on the side dx moves toward,
                        // that row and every row below it get nothing.
                        if (row > 0 && (dx < 0 ? x0 < 0 : x0 > W)) return Same(false, x, y);
                        if (row == y)
                            return Same(right ? (x >= x0 && x < x0 + g) : (x >= x0 - g && x < x0),
                                        x, y);
                    }
                    return Same(false, x, y);
                },
                p >= W + H};
        };
    };
    m["左上角覆盖(斜线)"] = diagonal([](int, int, int p) { return p; }, -1, true);
    m["右上角覆盖(斜线)"] = diagonal([](int W, int, int p) { return W - p; }, 1, false);
    m["左下角覆盖(斜线)"] = diagonal([](int, int H, int p) { return p - H; }, 1, true);
    m["右下角覆盖(斜线)"] = diagonal([](int W, int H, int p) { return W + H - p; }, -1, false);
    const auto rightAngle = [](char corner) {
        return [=](int W, int H, int p, int) {
            // On a wide window the width leads the height by W - H, so both sides fill at once.
            // For 200 x 50 at p = 20 the rectangle is 170 x 20, and the effect completes when p
            // reaches the shorter side, 50.
            const int a = H <= W ? p + W - H : p, b = H <= W ? p : p + H - W;
            return Outcome{
                [=](int x, int y) { return Same(InCorner(corner, W, H, a, b, x, y), x, y); },
                p >= W || p >= H};
        };
    };
    m["左上角覆盖(直角)"] = rightAngle('1');
    m["右上角覆盖(直角)"] = rightAngle('2');
    m["左下角覆盖(直角)"] = rightAngle('3');
    m["右下角覆盖(直角)"] = rightAngle('4');
    // Corner moves: the page's opposite corner region shows at the corner.
    const auto cornerMove = [](char corner) {
        return [=](int W, int H, int p, int g0) {
            int g = g0;
            // The step is clamped so that t never passes the shorter side. For 200 x 50 with p =
            // 48 and g = 5, g becomes 2, t = 50, and the step completes.
            if (H <= W && p + g >= H) g = H - p;
            if (H > W && p + g >= W) g = W - p;
            const int t = p + g;
            const int a = H <= W ? t + W - H : t, b = H <= W ? t : t + H - W;
            const bool left = corner == '1' || corner == '3';
            const bool top = corner == '1' || corner == '2';
            return Outcome{
                [=](int x, int y) -> std::optional<Source> {
                    if (!InCorner(corner, W, H, a, b, x, y)) return std::nullopt;
                    // The corner shows the page's opposite region. For corner '4' on 200 x 50 with
                    // p = 20 and g = 5: t = 25, a = 175 and b = 25, so pixel (25, 25) takes page
                    // (0, 0) and pixel (199, 49) takes page (174, 24).
                    return Source{left ? x + W - a : x - (W - a), top ? y + H - b : y - (H - b)};
                },
                t >= W || t >= H};
        };
    };
    m["左上角移"] = cornerMove('1');
    m["右上角移"] = cornerMove('2');
    m["左下角移"] = cornerMove('3');
    m["右下角移"] = cornerMove('4');
    const auto zoom = [](char corner) {
        // The rectangle from (l, t) to (r, b) grows by s = p + g, and the whole page is scaled
        // into it. For 'C' on 100 x 40 with s = 5: d = 30, a = 35 and c = 5, giving the rectangle
        // from (15, 15) to (85, 25).
        return [=](int W, int H, int p, int g) {
            const int s = p + g;
            int l, t, r, b;
            bool complete;
            if (corner == 'C') {
                const int d = H <= W ? (W - H) / 2 : (H - W) / 2;
                const int a = H <= W ? s + d : s, c = H <= W ? s : s + d;
                l = W / 2 - a, r = W / 2 + a, t = H / 2 - c, b = H / 2 + c;
                complete = W / 2 + a >= W;
            } else {
                const int a = H <= W ? s + W - H : s, c = H <= W ? s : s + H - W;
                const bool left = corner == '1' || corner == '3';
                const bool top = corner == '1' || corner == '2';
                l = left ? 0 : W - a, r = left ? a : W, t = top ? 0 : H - c, b = top ? c : H;
                complete = a >= W;
            }
            return Outcome{[=](int x, int y) -> std::optional<Source> {
                               if (x < l || x >= r || y < t || y >= b) return std::nullopt;
                               // The product is formed in 64 bits, and integer division maps x = l
                               // to 0 and x = r - 1 to below W.
                               return Source{static_cast<int>(int64_t(x - l) * W / (r - l)),
                                             static_cast<int>(int64_t(y - t) * H / (b - t))};
                           },
                           complete};
        };
    };
    m["由小变大(中间)"] = zoom('C');
    m["由小变大(左上)"] = zoom('1');
    m["由小变大(右上)"] = zoom('2');
    m["由小变大(左下)"] = zoom('3');
    m["由小变大(右下)"] = zoom('4');
    // The same centred rectangle as the middle zoom, but each pixel takes the page pixel at its
    // own position instead of a scaled one.
    m["中间向四周(矩形)"] = [](int W, int H, int p, int g) {
        const int s = p + g, d = H <= W ? (W - H) / 2 : (H - W) / 2;
        const int a = H <= W ? s + d : s, c = H <= W ? s : s + d;
        return Outcome{[=](int x, int y) {
                           return Same(
                               x >= W / 2 - a && x < W / 2 + a && y >= H / 2 - c && y < H / 2 + c,
                               x, y);
                       },
                       W / 2 + a >= W};
    };
    // Two centred bands of half-width s form a cross; the effect completes once s reaches half of
    // either side.
    m["中间向四周(十字)"] = [](int W, int H, int p, int g) {
        const int s = p + g;
        return Outcome{
            [=](int x, int y) {
                return Same((y >= H / 2 - s && y < H / 2 + s) || (x >= W / 2 - s && x < W / 2 + s),
                            x, y);
            },
            s >= W / 2 || s >= H / 2};
    };
    // Only pixels inside both an outer column band and an outer row band are revealed, which gives
    // four corner blocks growing inward.
    m["四周向中间(十字)"] = [](int W, int H, int p, int g) {
        const int s = p + g, d = H <= W ? (W - H) / 2 : (H - W) / 2;
        const int a = H <= W ? s + d : s, c = H <= W ? s : s + d;
        return Outcome{[=](int x, int y) {
                           return Same((x < a || x >= W - a) && (y < c || y >= H - c), x, y);
                       },
                       s >= W / 2 + 1 || s >= H / 2 + 1};
    };
    // A mosaic has n = 2048 / tile steps: 256 for tiles of 8, so p = 250 is not complete and p =
    // 260 is. Each step i from p up to p + g, capped at n, names one tile column per row from the
    // order tables. Those tables are read directly, so they must be filled before any step.
    const auto mosaic = [](int tile) {
        return [=](int, int, int p, int g) {
            const int n = 2048 / tile;
            return Outcome{[=](int x, int y) {
                               const int r = y / tile, c = x / tile;
                               for (int i = p; i < p + g && i < n; ++i) {
                                   // Tile rows cycle through 16, 8 or 4 table rows, depending on
                                   // the tile size.
                                   const int order = tile == 8 ? core::MosaicOrderSmall[r % 16][i]
                                                     : tile == 16
                                                         ? core::MosaicOrderMedium[r % 8][i]
                                                         : core::MosaicOrderLarge[r % 4][i];
                                   if (order == c) return Same(true, x, y);
                               }
                               return Same(false, x, y);
                           },
                           p >= n};
        };
    };
    m["马赛克(小)"] = mosaic(8);
    m["马赛克(中)"] = mosaic(16);
    m["马赛克(大)"] = mosaic(32);
    return m;
}

const std::map<std::string, Maker>& Table() {
    // The map is built on the first call and then reused; the language makes this one-time
    // initialisation of a local static thread-safe.
    static const auto table = Makers();
    return table;
}

// The move first scrolls the current image by g toward the move. It then pastes a band of depth s
// = p + g + k from the page at the entering edge, so at completion the page rests shifted by the
// inset k.
bool MoveStep(const std::string& effect, const platform::Bitmap& page, platform::Bitmap& image,
              int p, int g0, int k) {
    const int W = image.Width(), H = image.Height();
    const bool vertical = effect == "上移" || effect == "下移";
    const int extent = vertical ? H : W;
    // The last step is clamped so that p + g lands exactly on the extent: with H = 50, p = 48 and
    // g0 = 5, g is 2.
    const int g = p + g0 >= extent ? extent - p : g0;
    // Scrolling reads from this copy, because reading the image while writing it would pick up
    // pixels this step has already moved.
    const platform::Bitmap before = image;
    const int s = p + g + k;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // Scroll first: the pixel g away against the move, if inside.
            int sx = x, sy = y;
            if (effect == "上移") sy = y + g;
            if (effect == "下移") sy = y - g;
            if (effect == "左移") sx = x + g;
            if (effect == "右移") sx = x - g;
            if (sx >= 0 && sx < W && sy >= 0 && sy < H) image.SetPixel(x, y, before.Pixel(sx, sy));
            // Then the entered part of the page.
            int px = -1, py = -1;
            // For "上移" the band of height s sits at the bottom, and page row y - (H - s) fills it.
            // With k = 0 at completion, s = H and the band is the whole page.
            if (effect == "上移" && y >= H - s) px = x, py = y - (H - s);
            if (effect == "下移" && y < s) px = x, py = y + H - s;
            if (effect == "左移" && x >= W - s) px = x - (W - s), py = y;
            if (effect == "右移" && x < s) px = x + W - s, py = y;
            // Page sources outside the page, which the inset can produce, are skipped, leaving the
            // scrolled pixel.
            if (px >= 0 && py >= 0 && px < W && py < H) image.SetPixel(x, y, page.Pixel(px, py));
        }
    return p + g >= extent;
}

}  // namespace

// The moves are not in the table, so they are named separately here.
bool Knows(const std::string& effect) {
    return Table().count(effect) != 0 || effect == "上移" || effect == "下移" || effect == "左移" ||
           effect == "右移";
}

bool Step(const std::string& effect, const platform::Bitmap& page, platform::Bitmap& image, int p,
          int g, int inset) {
    if (effect == "上移" || effect == "下移" || effect == "左移" || effect == "右移")
        return MoveStep(effect, page, image, p, g, inset);
    const int W = image.Width(), H = image.Height();
    // Table().at throws std::out_of_range for a name it lacks, so only names for which Knows is
    // true may be passed.
    const Outcome outcome = Table().at(effect)(W, H, p, g);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // A completing step copies every pixel from its own position, whatever the rule would
            // say.
            const auto from =
                outcome.complete ? std::optional<Source>(Source{x, y}) : outcome.rule(x, y);
            // Sources outside the image are skipped, and the pixel keeps its previous value.
            if (from && from->x >= 0 && from->x < W && from->y >= 0 && from->y < H)
                image.SetPixel(x, y, page.Pixel(from->x, from->y));
        }
    return outcome.complete;
}

}  // namespace reference
