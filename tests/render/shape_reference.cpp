/*
 * Paints one step of four shape transitions by the direct method: a diamond or ellipse that grows
 * from the centre, or one that closes in from the edges. The growing shapes and both ellipses draw
 * a white or black shape with the canvas and then AND the page into the image, so the page shows
 * through white and stays black under black. The closing diamond instead copies the whole page and
 * blackens each pixel that InsideDiamond accepts. Each step returns whether the page is complete.
 */
#include "shape_reference.h"

#include <cmath>
#include <cstdint>

#include "platform/canvas.h"

namespace reference {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

// Half the diagonal. For an 8 by 6 image it is sqrt(16 + 9) = 5, so a diamond step on that image
// is complete once size reaches 1.4 * 5 = 7.
double CornerRadius(int w, int h) {
    return std::sqrt(w * 0.5 * w * 0.5 + h * 0.5 * h * 0.5);
}

// Pen and brush share the colour, so a filled outline leaves no edge of another colour.
void Solid(platform::Canvas& canvas, uint32_t colour) {
    canvas.SetPen(colour, 1);
    canvas.SetBrush(colour);
}

// ANDs the page into every pixel of the image: where the image is white the page shows, and where
// it is black it stays black.
void CombinePage(const platform::Bitmap& page, platform::Bitmap& image) {
    const platform::Rect all{0, 0, image.Width(), image.Height()};
    platform::CopyPixels(image, all, page, all, platform::RasterOp::And);
}

// Whether (x, y) lies on or inside the diamond with corners c (left, top,
// right, bottom: clockwise on the screen): inside their box and on the inner
// side of every edge.
bool InsideDiamond(const platform::Point (&c)[4], int x, int y) {
    // A point outside the corners' box cannot be inside the diamond.
    if (x < c[0].x || x > c[2].x || y < c[1].y || y > c[3].y) return false;
    for (int i = 0; i < 4; ++i) {
        const platform::Point a = c[i], b = c[(i + 1) % 4];
        // int64_t keeps the products from overflowing int. With y growing downwards and the
        // corners clockwise on screen, a point on the inner side of edge a to b gives a cross
        // product of zero or more, so points on the outline count as inside.
        const int64_t cross = int64_t{b.x - a.x} * (y - a.y) - int64_t{b.y - a.y} * (x - a.x);
        if (cross < 0) return false;
    }
    return true;
}

}  // namespace

bool ShapeStep(const std::string& effect, const platform::Bitmap& page, platform::Bitmap& image,
               int p, int g) {
    // size is how far the shape has grown at this step, or, for the closing diamond, how far it
    // has shrunk.
    const int W = image.Width(), H = image.Height(), size = p + g;
    platform::Canvas canvas(image);
    if (effect == "中间向四周(菱形)") {
        Solid(canvas, kWhite);
        // The corners lie size pixels left of, above, right of and below the centre, where W / 2
        // and H / 2 round down.
        const platform::Point corners[4] = {{W / 2 - size, H / 2},
                                            {W / 2, H / 2 - size},
                                            {W / 2 + size, H / 2},
                                            {W / 2, H / 2 + size}};
        canvas.Polygon(corners);
        CombinePage(page, image);
        return size >= 1.4 * CornerRadius(W, H);
    }
    if (effect == "四周向中间(菱形)") {
        // reach shrinks as size grows: with W 8, H 6 and size 3 it is 7 - 3 = 4.
        const double reach = 1.4 * CornerRadius(W, H) - size;
        // Because the whole page is copied first, only the part of the diamond still closed needs
        // blackening.
        platform::CopyPixels(image, {0, 0, W, H}, page, {0, 0, W, H});
        // At this threshold reach is zero or less, so nothing is left to blacken.
        if (size >= 1.4 * CornerRadius(W, H)) return true;
        // Black on and inside the outline through the corners.
        const platform::Point corners[4] = {{static_cast<int>(W / 2 - reach), H / 2},
                                            {W / 2, static_cast<int>(H / 2 - reach)},
                                            {static_cast<int>(W / 2 + reach), H / 2},
                                            {W / 2, static_cast<int>(H / 2 + reach)}};
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (InsideDiamond(corners, x, y)) image.SetPixel(x, y, 0);
        return false;
    }
    if (effect == "中间向四周(圆形)") {
        // e is half the difference between the sides, and the longer axis starts e ahead so both
        // semi-axes pass their sides at the same size. For W 8, H 4 and size 1, e is 2, so ex is 3
        // and ey is 1.
        const double xm = W / 2, ym = H / 2, e = std::abs(W - H) * 0.5;
        const double ex = H <= W ? e + size : size, ey = H <= W ? size : e + size;
        const platform::Rect bounds{static_cast<int>(xm - ex), static_cast<int>(ym - ey),
                                    static_cast<int>(xm + ex), static_cast<int>(ym + ey)};
        Solid(canvas, kWhite);
        canvas.Ellipse(bounds);
        CombinePage(page, image);
        // The step is complete once the ellipse's region takes in the top-left pixel.
        return platform::EllipticRegionContains(bounds, 0, 0);
    }
    // "四周向中间(圆形)"
    int k = 0;
    while (k < W + H && !platform::EllipticRegionContains({-k, -k, W + k, H + k}, 0, 0)) ++k;
    canvas.FillRect({0, 0, W, H}, kWhite);
    // The black ellipse shrinks inwards by p from that size; once p reaches k plus half a side,
    // its extent along that axis is zero or less.
    const bool complete = p >= k + W / 2 || p >= k + H / 2;
    if (!complete) {
        Solid(canvas, 0);
        canvas.Ellipse({p - k, p - k, W + k - p, H + k - p});
    }
    CombinePage(page, image);
    return complete;
}

}  // namespace reference
