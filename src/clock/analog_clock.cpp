/*
 * Compiles the analog window's four clock blocks: the face once, then each hand in 60 positions.
 * Every block follows one order on the shared ClockBlockWriter: encode the block's mask image into
 * the planes, then write the header, which may read its masks from those planes. Then, for each
 * image, it clears the screen to black, draws into a window-sized face bitmap, copies that onto
 * the screen at the window's position, encodes the planes and packs them into data sectors. One
 * face bitmap is reused by all four blocks, and the first failed write stops the rest.
 */
#include "clock/analog_clock.h"

#include <algorithm>

#include "platform/canvas.h"
#include "render/window_outline.h"

namespace clocks {

namespace {

namespace geo = render::analog;

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kYellow = 0x00FFFF;  // 0x00BBGGRR: lights both planes

// Copies the face bitmap into the window's rectangle of the screen.
void CopyFace(platform::Bitmap& screen, const platform::Bitmap& face, const core::Neir& window) {
    // The copy is sized by the face, so a window partly off the screen copies only its visible
    // part. E.g. window.x -4, face 20 wide, screen 64 wide gives to.x 0 and to.w 16, and each
    // row's copy starts 4 pixels (12 bytes) into the face row.
    const BlockRect to = ClipToScreen(window.x, window.y, face.Width(), face.Height(),
                                      screen.Width(), screen.Height());
    for (int y = to.y; y < to.y + to.h; ++y) {
        // Both bitmaps use three bytes per pixel, and face rows count from the window's top, so y
        // - window.y is the face row.
        const auto from = face.Row(y - window.y);
        std::copy_n(from.begin() + static_cast<long>(to.x - window.x) * 3,
                    static_cast<std::size_t>(to.w) * 3,
                    screen.Row(y).begin() + static_cast<long>(to.x) * 3);
    }
}

// The window's rectangle clipped to the screen: the face block's header bounds and the area its
// image packs.
BlockRect WindowRect(const ClockFormat& f, const core::Neir& window) {
    return ClipToScreen(window.x, window.y, window.w, window.h, f.width, f.height);
}

// Layout part rectangles are relative to the window, so they are moved by the window's corner
// before clipping.
BlockRect PartRect(const ClockFormat& f, const core::Neir& window, const core::ClockRect& r) {
    return ClipToScreen(window.x + r.x, window.y + r.y, r.w, r.h, f.width, f.height);
}

bool WriteFaceBlock(ClockBlockWriter& writer, const core::Neir& window,
                    const geo::FaceSettings& settings, platform::Bitmap& face) {
    const ClockFormat& f = writer.Format();
    const BlockRect windowRect = WindowRect(f, window);
    // This must come before the header, because the header's Planes masks are read from the red
    // plane this leaves, at the window's first column.
    writer.EncodeMaskImage(PartRect(f, window, writer.Layout().analogRects[core::kFace]));
    // Byte 80 of the face says whether its images carry green.
    const HeaderSpec header{windowRect, BoundsForm::Chain, MaskSource::Planes, windowRect.x,
                            static_cast<uint8_t>(f.dualColour ? 2 : 0)};
    if (!writer.WriteBlockHeader(core::kBlockAnalogFace, header)) return false;
    // Cleared so that only the face's pixels reach the planes; everything outside the window
    // encodes as black.
    writer.Screen().Fill(kBlack);
    DrawAnalogFace(face, window, settings);
    CopyFace(writer.Screen(), face, window);
    writer.EncodeBitPlanes();
    // Only the face block asks for green; every hand image passes false.
    return writer.PackBlockImage(core::kBlockAnalogFace, windowRect, true);
}

// The header of a hand block and the rectangle its images pack.
struct HandLayout {
    HeaderSpec header;
    BlockRect packed;
};

// Picks, per format, which rectangle bounds the header, which masks it carries and which rectangle
// each image packs; the screen-wide compiler always uses the hand's own rectangle.
HandLayout HandBlockLayout(const ClockFormat& f, const core::Neir& window, geo::Hand hand,
                           const BlockRect& handRect, uint8_t colour) {
    const BlockRect windowRect = WindowRect(f, window);
    if (f.ScreenWide())
        return {{handRect, f.folded ? BoundsForm::Ends : BoundsForm::Chain, MaskSource::None,
                 handRect.x, colour},
                handRect};
    // Folded per-window layouts: the window's bounds, every mask byte 0xFF.
    if (f.folded)
        return {{windowRect, BoundsForm::Chain, MaskSource::AllOnes, windowRect.x, colour},
                windowRect};
    // Unfolded: the hour hand's masks are read at the window's first column;
    // the minute and second hands carry none.
    const MaskSource masks = hand == geo::Hand::Hour ? MaskSource::Planes : MaskSource::None;
    return {{handRect, BoundsForm::Chain, masks, windowRect.x, colour}, handRect};
}

const std::string& HandColourText(const core::Shiz& clock, geo::Hand hand) {
    switch (hand) {
        case geo::Hand::Hour:
            return clock.shiz_yans;
        case geo::Hand::Minute:
            return clock.fenz_yans;
        // The second hand, and any value past Minute, takes miaoz_yans.
        default:
            return clock.miaoz_yans;
    }
}

bool WriteHandBlock(ClockBlockWriter& writer, const core::Neir& window, const core::Shiz& clock,
                    geo::Hand hand, platform::Bitmap& face) {
    const ClockFormat& f = writer.Format();
    const int index = static_cast<int>(hand);
    const int block = core::kBlockHourHand + index;
    // The hands are consecutive from Hour, so the block number and the layout slot both follow
    // from the index. E.g. Minute is kBlockHourHand + 1 with analogRects[kHourHand + 1].
    const BlockRect handRect =
        PartRect(f, window, writer.Layout().analogRects[core::kHourHand + index]);
    const HandLayout layout =
        HandBlockLayout(f, window, hand, handRect, ClockColourCode(HandColourText(clock, hand)));
    writer.EncodeMaskImage(handRect);
    if (!writer.WriteBlockHeader(block, layout.header)) return false;
    // Cleared only once: each image rewrites only the window's area, and face.Fill clears that
    // area, so the rest of the screen stays black across all 60 images.
    writer.Screen().Fill(kBlack);
    // Sized to the window here too, so the hands do not depend on the face block having sized the
    // bitmap.
    face.SetSize(window.w, window.h);
    // One packed image per position, 0 to 59 in order; each image ends on a sector boundary
    // because PackBlockImage pads its last sector.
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

void DrawAnalogFace(platform::Bitmap& face, const core::Neir& window,
                    const geo::FaceSettings& settings) {
    face.SetSize(window.w, window.h);
    // A zero-sized window gives an empty bitmap and draws nothing.
    if (face.IsEmpty()) return;
    platform::Canvas canvas(face);
    geo::DrawAnalogFace(canvas, settings);
    // The outline is drawn last, over the face.
    render::DrawOutline(face, window.Biank, window.BiankColor);
}

void DrawClockHand(platform::Bitmap& face, geo::Hand hand, int position) {
    if (face.IsEmpty()) return;
    platform::Canvas canvas(face);
    canvas.SetPen(kYellow, 1);
    canvas.SetBrush(kYellow);
    // Hour marks of 0 x 0 give a mark inset of 0; the hands use only the centre and HandUnit,
    // min(w/2, h/2).
    const geo::FaceGeometry geometry = geo::FaceGeometryOf(face.Width(), face.Height(), 0, 0);
    geo::DrawClockHand(canvas, hand, geometry, geo::HandPositionAngle(position));
}

bool CompileAnalogClock(ClockBlockWriter& writer, const core::Neir& window, const core::Shiz& clock,
                        const geo::FaceSettings& settings) {
    // The flag is set before any block is written and stays set even if a later write fails.
    writer.Layout().partFlags[core::kFlagAnalog] = 1;
    platform::Bitmap face;
    if (!WriteFaceBlock(writer, window, settings, face)) return false;
    for (geo::Hand hand : {geo::Hand::Hour, geo::Hand::Minute, geo::Hand::Second})
        if (!WriteHandBlock(writer, window, clock, hand, face)) return false;
    return true;
}

}  // namespace clocks
