/*
 * Paints one step of the reference rotation mask. Step 0 blackens the image. Each later step draws
 * white pie sectors, one, two or four of them for a span of 360, 180 or any other value, swept
 * through p degrees from the top, bottom, left and right edges. It then ANDs the page in, so the
 * page shows only where the image is white. Later steps never clear the image, so pixels not yet
 * covered keep what earlier steps left there.
 */
#include "rotation_reference.h"

#include <cmath>

#include "platform/canvas.h"

namespace reference {

bool RotationStep(const platform::Bitmap& page, platform::Bitmap& image, int p, int degrees) {
    const int W = image.Width(), H = image.Height();
    const int span = std::abs(degrees);
    platform::Canvas canvas(image);
    if (p == 0) {
        canvas.FillRect({0, 0, W, H}, 0);
    } else {
        // r is half the diagonal, so the square box of side 2r around the centre reaches every
        // corner of the image. For W=200 and H=100, r≈111.8 and the box is {-11,-61,211,161}.
        const double xm = W * 0.5, ym = H * 0.5, r = std::sqrt(xm * xm + ym * ym);
        const auto at = [&](double dx, double dy) {
            return platform::Point{static_cast<int>(xm + dx), static_cast<int>(ym + dy)};
        };
        const platform::Rect box{static_cast<int>(xm - r), static_cast<int>(ym - r),
                                 static_cast<int>(xm + r), static_cast<int>(ym + r)};
        canvas.SetPen(0xFFFFFF, 1);
        canvas.SetBrush(0xFFFFFF);
        const double turn = 6.28;
        // a and b are p and 360−p degrees scaled by turn. Either direction ends up with a sweep
        // equal to a: p=90 gives a≈1.57, b≈4.71 and turn−b≈1.57.
        const double a = p * turn / 360, b = (360 - p) * turn / 360;
        const platform::Point fixed[4] = {at(0, -r), at(0, r), at(-r, 0), at(r, 0)};
        const int sectors = span == 360 ? 1 : span == 180 ? 2 : 4;
        for (int i = 0; i < sectors; ++i) {
            // At t=0 sector i's moving point equals fixed[i] (top, bottom, left, right), and it
            // turns away from that point as t grows.
            const auto moving = [&](double t) {
                const double s = r * std::sin(t), c = r * std::cos(t);
                switch (i) {
                    case 0:
                        return at(-s, -c);
                    case 1:
                        return at(s, c);
                    case 2:
                        return at(-c, s);
                    default:
                        return at(c, -s);
                }
            };
            platform::Point from = fixed[i], to = moving(a);
            double sweep = a;
            // For a negative rotation the ends swap, so the sector runs from the point turned
            // through 360−p back to the fixed edge.
            if (degrees < 0) from = moving(b), to = fixed[i], sweep = turn - b;
            // When the rounded endpoints coincide, a sweep under half a turn is skipped as empty,
            // while a larger sweep is still drawn.
            if (from == to && sweep < M_PI) continue;  // nothing uncovered yet
            canvas.Pie(box, from, to);
        }
    }
    platform::CopyPixels(image, {0, 0, W, H}, page, {0, 0, W, H}, platform::RasterOp::And);
    // The step is complete once p reaches the span, for example p=90 for a rotation of 90 or −90.
    return p >= span;
}

}  // namespace reference
