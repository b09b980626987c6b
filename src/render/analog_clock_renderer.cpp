/*
 * Renders the analog date/time window. The face settings are read first, so a bad size text
 * returns its failure before the layout or bitmap is touched. Then the bitmap is resized, the face
 * drawn, and the hour, minute and second hands drawn in that order on the geometry the face used.
 */
#include "render/analog_clock_renderer.h"

#include "render/analog_clock_geometry.h"

namespace render {

core::Result<void> RenderAnalogClock(core::Shiz& clock, int width, int height, const QDateTime& now,
                                     core::ClockLayout& layout, platform::Bitmap& picture) {
    using namespace analog;
    const auto read = ReadFaceSettings(clock);
    if (!read.ok()) return read.failure();
    const FaceSettings& face = read.value();

    const core::ClockRect whole{0, 0, static_cast<uint16_t>(width), static_cast<uint16_t>(height)};
    layout.analogRects.fill(whole);
    picture.SetSize(width, height);
    platform::Canvas canvas(picture);
    DrawAnalogFace(canvas, face);

    const FaceGeometry geometry =
        FaceGeometryOf(width, height, face.hourMarkWidth, face.hourMarkHeight);
    const QTime t = now.time();
    const HandAngles angles = HandAnglesAt(t.hour(), t.minute(), t.second());
    // An unlisted hand colour keeps the pen and brush in force, so a hand can inherit the previous
    // hand's or the face's colour.
    UseElementColour(canvas, clock.shiz_yans);
    DrawClockHand(canvas, Hand::Hour, geometry, angles.hour);
    UseElementColour(canvas, clock.fenz_yans);
    DrawClockHand(canvas, Hand::Minute, geometry, angles.minute);
    UseElementColour(canvas, clock.miaoz_yans);
    DrawClockHand(canvas, Hand::Second, geometry, angles.second);
    return core::Done();
}

}  // namespace render
