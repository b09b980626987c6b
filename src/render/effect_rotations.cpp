// The rotations: white pie sectors of the circle through the window corners
// are drawn on the image, then the page is combined in (AND), so the page
// shows inside the sectors. One, two or four sectors sweep from 12, 6, 9 and
// 3 o'clock, counter-clockwise for the "左" effects, clockwise for the "右".
// A step after the first draws only the band its radials swept since the
// previous step (progress p - g), on a copy of that part of the image: the
// rest of the sectors was already white, so the image comes out the same as
// when the whole sectors are drawn again.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "render/effect_branches.h"

namespace render {

namespace {

constexpr double kFullTurn = 6.28;  // radians in a turn, as the sweep counts them
constexpr int kBandRows = 32;

struct Circle {
    double xm, ym, r;
    platform::Point At(double dx, double dy) const {
        return {static_cast<int>(xm + dx), static_cast<int>(ym + dy)};
    }
};

// The rim point of sector i's moving radial, turned by angle t from its fixed
// radial (12, 6, 9 and 3 o'clock for i = 0..3).
platform::Point Moving(const Circle& c, int i, double t) {
    const double r = c.r;
    switch (i) {
        case 0:
            return c.At(-r * std::sin(t), -r * std::cos(t));
        case 1:
            return c.At(r * std::sin(t), r * std::cos(t));
        case 2:
            return c.At(-r * std::cos(t), r * std::sin(t));
        default:
            return c.At(r * std::cos(t), -r * std::sin(t));
    }
}

// The angle of the moving radials at progress p.
double SweepAngle(int p, bool clockwise) {
    return (clockwise ? 360 - p : p) * kFullTurn / 360;
}

// The box around what the moving radial of sector i swept between angles t0
// and t1, with a margin for the drawing's rounding.
platform::Rect SweptBox(const Circle& c, int i, double t0, double t1) {
    constexpr double kSample = 0.02;  // radians; the arc strays < 0.1 pixel between samples
    constexpr int kMargin = 3;
    const double from = std::min(t0, t1), to = std::max(t0, t1);
    double left = c.xm, top = c.ym, right = c.xm, bottom = c.ym;
    for (double t = from;; t = std::min(t + kSample, to)) {
        const platform::Point q = Moving(c, i, t);
        left = std::min<double>(left, q.x), right = std::max<double>(right, q.x);
        top = std::min<double>(top, q.y), bottom = std::max<double>(bottom, q.y);
        if (t >= to) break;
    }
    return {static_cast<int>(std::floor(left)) - kMargin,
            static_cast<int>(std::floor(top)) - kMargin,
            static_cast<int>(std::ceil(right)) + kMargin + 1,
            static_cast<int>(std::ceil(bottom)) + kMargin + 1};
}

// A sector from `from` counter-clockwise to `to`, sweeping `sweep` radians.
// The canvas draws the whole circle for equal end points; a sweep that is
// still small has not uncovered anything yet, so it draws nothing instead.
void Sector(platform::Canvas& canvas, const platform::Rect& box, platform::Point from,
            platform::Point to, double sweep) {
    if (from == to && sweep < M_PI) return;
    canvas.Pie(box, from, to);
}

// Where the sectors are drawn: the whole image, or a copy of one part of it
// that goes back into the image when done. Shapes drawn on the copy are moved
// by whole pixels, which leaves their pixels as they are.
class SectorTarget {
  public:
    SectorTarget(platform::Bitmap& image, const std::optional<platform::Rect>& part)
        : image_(image) {
        if (part) {
            const platform::Rect r{std::max(part->left, 0), std::max(part->top, 0),
                                   std::min(part->right, image.Width()),
                                   std::min(part->bottom, image.Height())};
            part_ = r.IsEmpty() ? platform::Rect{0, 0, 0, 0} : r;
            copy_.SetSize(part_->Width(), part_->Height());
            Transfer(image_, part_->left, copy_, 0);
        }
    }
    ~SectorTarget() {
        if (part_) Transfer(copy_, 0, image_, part_->left);
    }
    SectorTarget(const SectorTarget&) = delete;
    SectorTarget& operator=(const SectorTarget&) = delete;

    bool Empty() const { return part_ && part_->IsEmpty(); }
    platform::Bitmap& Bitmap() { return part_ ? copy_ : image_; }
    // The offset of the drawing's coordinates on Bitmap().
    platform::Point Origin() const {
        return part_ ? platform::Point{part_->left, part_->top} : platform::Point{0, 0};
    }

  private:
    // Copies part_'s rows from `from` (starting at column fromX) to `to`.
    void Transfer(const platform::Bitmap& from, int fromX, platform::Bitmap& to, int toX) {
        const bool intoCopy = &to == &copy_;
        for (int y = 0; y < part_->Height(); ++y) {
            const int fromY = intoCopy ? part_->top + y : y;
            const int toY = intoCopy ? y : part_->top + y;
            std::memcpy(to.Row(toY).data() + toX * 3, from.Row(fromY).data() + fromX * 3,
                        static_cast<size_t>(part_->Width()) * 3);
        }
    }

    platform::Bitmap& image_;
    std::optional<platform::Rect> part_;
    platform::Bitmap copy_;
};

platform::Point Shifted(platform::Point q, platform::Point origin) {
    return {q.x - origin.x, q.y - origin.y};
}

}  // namespace

bool Rotation(const EffectStep& s, int degrees) {
    const int W = s.W(), H = s.H(), p = s.p;
    const bool clockwise = degrees < 0;
    const int span = clockwise ? -degrees : degrees;
    platform::Canvas canvas(s.image);
    if (p == 0) {
        canvas.FillRect({0, 0, W, H}, 0x000000);
    } else {
        Circle c{W * 0.5, H * 0.5, 0};
        c.r = std::sqrt(c.xm * c.xm + c.ym * c.ym);
        const platform::Rect box{static_cast<int>(c.xm - c.r), static_cast<int>(c.ym - c.r),
                                 static_cast<int>(c.xm + c.r), static_cast<int>(c.ym + c.r)};
        const double a = SweepAngle(p, false);
        const double b = SweepAngle(p, true);
        const double r = c.r;
        // The fixed radials: 12, 6, 9 and 3 o'clock.
        const platform::Point fixed[4] = {c.At(0, -r), c.At(0, r), c.At(-r, 0), c.At(r, 0)};
        const int sectors = span == 360 ? 1 : span == 180 ? 2 : 4;
        // The previous step (p - g) drew its sectors unless they were too
        // small to show; then this step draws its sectors whole.
        const int before = p - s.g;
        const double t0 = SweepAngle(before, clockwise);
        bool drewBefore = before > 0;
        for (int i = 0; drewBefore && i < sectors; ++i)
            drewBefore = Moving(c, i, t0) != fixed[i] || (clockwise ? kFullTurn - t0 : t0) >= M_PI;
        for (int i = 0; i < sectors; ++i) {
            // Each sector on its own part (the other sectors' bands lie in
            // theirs), drawn in bands of few rows: a large fill costs more in
            // the drawing's worker threads than it gains.
            const platform::Rect part =
                drewBefore ? SweptBox(c, i, t0, clockwise ? b : a) : platform::Rect{0, 0, W, H};
            for (int top = std::max(part.top, 0); top < std::min(part.bottom, H);
                 top += kBandRows) {
                SectorTarget target(s.image,
                                    platform::Rect{part.left, top, part.right,
                                                   std::min(top + kBandRows, part.bottom)});
                if (target.Empty()) continue;
                const platform::Point o = target.Origin();
                platform::Canvas sectorCanvas(target.Bitmap());
                sectorCanvas.SetPen(0xFFFFFF, 1);
                sectorCanvas.SetBrush(0xFFFFFF);
                const platform::Rect moved{box.left - o.x, box.top - o.y, box.right - o.x,
                                           box.bottom - o.y};
                const platform::Point turned = Shifted(Moving(c, i, clockwise ? b : a), o);
                const platform::Point still = Shifted(fixed[i], o);
                if (clockwise)
                    Sector(sectorCanvas, moved, turned, still, kFullTurn - b);
                else
                    Sector(sectorCanvas, moved, still, turned, a);
            }
        }
    }
    CombinePage(s);
    return p >= span;
}

}  // namespace render
