#include "clock/analog_clock.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "clock/analog_clock_geometry.h"
#include "clock/size_text.h"
#include "platform/canvas.h"
#include "render/window_outline.h"

namespace clocks {

namespace {

namespace geo = render::analog;

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kYellow = 0x00FFFF;  // 0x00BBGGRR: lights both planes

// A colour text of the marks ("红", "绿", "黄"); none keeps the colour in force.
std::optional<uint32_t> MarkColour(const std::string& text) {
    if (text == "红") return 0x0000FF;
    if (text == "绿") return 0x00FF00;
    if (text == "黄") return kYellow;
    return std::nullopt;
}

// The face text's colour: the marks' colours and "黑".
std::optional<uint32_t> FaceTextColour(const std::string& text) {
    if (text == "黑") return kBlack;
    return MarkColour(text);
}

platform::Rect ToRect(const geo::Box& b) {
    return {b.left, b.top, b.right, b.bottom};
}

platform::Point ToPoint(const geo::Pt& p) {
    return {p.x, p.y};
}

void SetColour(platform::Canvas& canvas, uint32_t colour) {
    canvas.SetPen(colour, 1);
    canvas.SetBrush(colour);
}

void DrawMarks(platform::Canvas& canvas, const geo::FaceGeometry& g, const core::Shiz& clock,
               const AnalogSizes& sizes) {
    // Minute marks start from the surface's black; hour marks from the
    // minute marks' colour.
    uint32_t colour = MarkColour(clock.fenb_yans).value_or(kBlack);
    SetColour(canvas, colour);
    for (int i = 1; i <= 60; ++i) {
        const geo::Pt p = g.MarkPoint(i, 60);
        DrawClockMark(canvas, p, clock.fenb_xing, sizes.minuteMarkW, sizes.minuteMarkH, false);
        if (sizes.minuteMarkW == 1 && sizes.minuteMarkH == 1)
            canvas.Target().SetPixel(p.x, p.y, colour);
    }
    colour = MarkColour(clock.shib_yans).value_or(colour);
    SetColour(canvas, colour);
    for (int i = 1; i <= 12; ++i) {
        const geo::Pt p = g.MarkPoint(i, 12);
        const bool full = i % 3 == 0;
        if (!full) canvas.Ellipse(ToRect(geo::MarkBox(p, sizes.hourMarkW, sizes.hourMarkH, true)));
        DrawClockMark(canvas, p, clock.shib_xing, sizes.hourMarkW, sizes.hourMarkH, !full);
        if (sizes.hourMarkW == 1 && sizes.hourMarkH == 1)
            canvas.Target().SetPixel(p.x, p.y, colour);
    }
}

// Copies the face bitmap into the window's rectangle of the screen.
void CopyFace(platform::Bitmap& screen, const platform::Bitmap& face, const core::Neir& window) {
    const BlockRect to = ClipToScreen(window.x, window.y, face.Width(), face.Height(),
                                      screen.Width(), screen.Height());
    for (int y = to.y; y < to.y + to.h; ++y) {
        const auto from = face.Row(y - window.y);
        std::copy_n(from.begin() + static_cast<long>(to.x - window.x) * 3,
                    static_cast<std::size_t>(to.w) * 3,
                    screen.Row(y).begin() + static_cast<long>(to.x) * 3);
    }
}

BlockRect PartRect(const ClockFormat& f, const core::Neir& window, const core::ClockRect& r) {
    return ClipToScreen(window.x + r.x, window.y + r.y, r.w, r.h, f.width, f.height);
}

bool WriteFaceBlock(ClockBlockWriter& writer, const core::Neir& window, const core::Shiz& clock,
                    const AnalogSizes& sizes, platform::Bitmap& face) {
    const ClockFormat& f = writer.Format();
    const BlockRect windowRect =
        ClipToScreen(window.x, window.y, window.w, window.h, f.width, f.height);
    writer.EncodeMaskImage(PartRect(f, window, writer.Layout().analogRects[core::kFace]));
    const HeaderSpec header{windowRect, BoundsForm::Chain, MaskSource::Planes, windowRect.x,
                            static_cast<uint8_t>(f.dualColour ? 2 : 0)};
    if (!writer.WriteBlockHeader(core::kBlockAnalogFace, header)) return false;
    writer.Screen().Fill(kBlack);
    DrawAnalogFace(face, window, clock, sizes);
    CopyFace(writer.Screen(), face, window);
    writer.EncodeBitPlanes();
    return writer.PackBlockImage(core::kBlockAnalogFace, windowRect, true);
}

// The header of a hand block and the rectangle its images pack.
struct HandLayout {
    HeaderSpec header;
    BlockRect packed;
};

HandLayout HandBlockLayout(const ClockFormat& f, const core::Neir& window, Hand hand,
                           const BlockRect& handRect, uint8_t colour) {
    const BlockRect windowRect =
        ClipToScreen(window.x, window.y, window.w, window.h, f.width, f.height);
    if (f.ScreenWide())
        return {{handRect, f.folded ? BoundsForm::Ends : BoundsForm::Chain, MaskSource::None,
                 handRect.x, colour},
                handRect};
    if (f.folded)
        return {{windowRect, BoundsForm::Chain, MaskSource::AllOnes, windowRect.x, colour},
                windowRect};
    // Unfolded: the hour hand's masks are read at the window's first column;
    // the minute and second hands carry none.
    const MaskSource masks = hand == Hand::Hour ? MaskSource::Planes : MaskSource::None;
    return {{handRect, BoundsForm::Chain, masks, windowRect.x, colour}, handRect};
}

const std::string& HandColourText(const core::Shiz& clock, Hand hand) {
    switch (hand) {
        case Hand::Hour:
            return clock.shiz_yans;
        case Hand::Minute:
            return clock.fenz_yans;
        default:
            return clock.miaoz_yans;
    }
}

bool WriteHandBlock(ClockBlockWriter& writer, const core::Neir& window, const core::Shiz& clock,
                    Hand hand, platform::Bitmap& face) {
    const ClockFormat& f = writer.Format();
    const int part = core::kHourHand + static_cast<int>(hand);
    const int block = core::kBlockHourHand + static_cast<int>(hand);
    const BlockRect handRect = PartRect(f, window, writer.Layout().analogRects[part]);
    const HandLayout layout =
        HandBlockLayout(f, window, hand, handRect, ClockColourCode(HandColourText(clock, hand)));
    writer.EncodeMaskImage(handRect);
    if (!writer.WriteBlockHeader(block, layout.header)) return false;
    writer.Screen().Fill(kBlack);
    face.SetSize(window.w, window.h);
    for (int p = 0; p < 60; ++p) {
        face.Fill(kBlack);
        DrawClockHand(face, hand, p);
        CopyFace(writer.Screen(), face, window);
        writer.EncodeBitPlanes();
        if (!writer.PackBlockImage(block, layout.packed, false)) return false;
    }
    return true;
}

}  // namespace

std::variant<AnalogSizes, std::string> AnalogSizesOf(const core::Shiz& clock) {
    AnalogSizes sizes;
    const std::pair<const std::string*, int*> texts[] = {{&clock.gud_dax, &sizes.textSize},
                                                         {&clock.shib_x, &sizes.hourMarkW},
                                                         {&clock.shib_y, &sizes.hourMarkH},
                                                         {&clock.fenb_x, &sizes.minuteMarkW},
                                                         {&clock.fenb_y, &sizes.minuteMarkH}};
    for (const auto& [text, value] : texts) {
        auto converted = SizeValue(*text);
        if (auto* error = std::get_if<std::string>(&converted)) return *error;
        *value = std::get<int>(converted);
    }
    return sizes;
}

void DrawClockMark(platform::Canvas& canvas, geo::Pt centre, const std::string& shape, int w, int h,
                   bool reduced) {
    const platform::Rect box = ToRect(geo::MarkBox(centre, w, h, reduced));
    if (shape == "圆形") {
        canvas.Ellipse(box);
    } else if (shape == "方形") {
        canvas.Rectangle(box);
    } else if (shape == "圆角形") {
        const geo::Size corner = geo::MarkCorner(w, h, reduced);
        canvas.RoundRect(box, corner.w, corner.h);
    }
}

void DrawAnalogFace(platform::Bitmap& face, const core::Neir& window, const core::Shiz& clock,
                    const AnalogSizes& sizes) {
    face.SetSize(window.w, window.h);
    if (face.IsEmpty()) return;
    face.Fill(kBlack);
    platform::Canvas canvas(face);
    canvas.SetBrush(kBlack);
    platform::FontSpec font = geo::FaceTextFont(clock, sizes.textSize);
    font.color = FaceTextColour(clock.gud_yans).value_or(kBlack);
    canvas.SetFont(font);
    const QSize extent = canvas.TextExtent(clock.gud);
    const geo::Pt at =
        geo::FaceTextPosition(face.Width(), face.Height(), extent.width(), extent.height());
    canvas.TextOut(at.x, at.y, clock.gud);

    const geo::FaceGeometry g(window.w, window.h, sizes.hourMarkW, sizes.hourMarkH);
    canvas.SetPen(kBlack, 1);
    DrawMarks(canvas, g, clock, sizes);
    render::DrawOutline(face, window.Biank, window.BiankColor);
}

void DrawClockHand(platform::Bitmap& face, Hand hand, int position) {
    if (face.IsEmpty()) return;
    platform::Canvas canvas(face);
    // The hands take a 1-pixel pen, as the preview draws them.
    SetColour(canvas, kYellow);
    const geo::FaceGeometry g(face.Width(), face.Height(), 0, 0);
    const double a = geo::Angle(position, 60);
    if (hand == Hand::Second) {
        const geo::Line line = g.SecondHand(a);
        canvas.MoveTo(line.from.x, line.from.y);
        canvas.LineTo(line.to.x, line.to.y);
        canvas.Ellipse(ToRect(g.CentreDot()));
        return;
    }
    const geo::Quad quad = hand == Hand::Hour ? g.HourHand(a) : g.MinuteHand(a);
    const std::array<platform::Point, 4> points = {ToPoint(quad[0]), ToPoint(quad[1]),
                                                   ToPoint(quad[2]), ToPoint(quad[3])};
    canvas.Polygon(points);
}

bool CompileAnalogClock(ClockBlockWriter& writer, const core::Neir& window, const core::Shiz& clock,
                        const AnalogSizes& sizes) {
    writer.Layout().partFlags[core::kFlagAnalog] = 1;
    platform::Bitmap face;
    if (!WriteFaceBlock(writer, window, clock, sizes, face)) return false;
    for (Hand hand : {Hand::Hour, Hand::Minute, Hand::Second})
        if (!WriteHandBlock(writer, window, clock, hand, face)) return false;
    return true;
}

}  // namespace clocks
