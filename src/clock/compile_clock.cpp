/*
 * Compiles date/time windows into clock blocks: either one window of a program, or the last
 * digital and the last analog window of a screen. Each entry point finds the window's clock
 * record, chooses a clock format for the screen and resets the layout's counts. It checks every
 * number text the blocks need before it builds one ClockBlockWriter over the sink and layout. The
 * digital path writes a background block and then the field blocks; the analog path hands its face
 * settings to CompileAnalogClock. The writer's failure, if any, becomes the result of the whole
 * compilation.
 */
#include "clock/compile_clock.h"

#include "clock/analog_clock.h"
#include "clock/clock_blocks.h"
#include "clock/digital_clock.h"
#include "core/conversion_messages.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "platform/quoted_input.h"
#include "render/number_text.h"
#include "render/window_renderers.h"

namespace clocks {

namespace {

// A clock whose style text equals this one exactly is compiled as analog; every other style text
// takes the digital path.
constexpr const char* kAnalogStyle = "模拟时钟";
// Why a window gives no clock to compile: 窗口“时间”不是日期/时间窗口, or
// 窗口“时间”缺少日期/时间的内容记录 (a project that lost it).
std::string NoClockReason(const core::Neir& window) {
    const std::string named = "窗口" + platform::QuotedInput(window.Name);
    // The kind is tested in the same order as in ClockOf, so the reason matches why ClockOf gave
    // null.
    if (window.Kind() != core::WindowKind::DateTime) return named + "不是日期/时间窗口";
    return named + "缺少日期/时间的内容记录";
}

const core::Shiz* ClockOf(const core::Neir& window) {
    if (window.Kind() != core::WindowKind::DateTime) return nullptr;
    // get_if gives null when the variant holds another alternative, and get() gives null when the
    // held pointer is empty; either way the window has no clock.
    const auto* content = std::get_if<std::unique_ptr<core::Shiz>>(&window.content);
    return content == nullptr ? nullptr : content->get();
}

bool IsAnalog(const core::Shiz& clock) {
    return clock.fengg == kAnalogStyle;
}

bool AnyFieldShown(const core::Shiz& clock) {
    for (int f = 0; f < core::kClockFieldCount; ++f)
        if (FieldShown(clock, static_cast<core::ClockField>(f))) return true;
    return false;
}

// The digital font size: only converted when a field is drawn with it.
core::Result<int> DigitalFontSize(const core::Shiz& clock) {
    // Returning 0 without converting means a size text that is no number fails only when some
    // field would be drawn with it.
    if (!AnyFieldShown(clock)) return 0;
    return render::WholeNumber(clock.dax);
}

// Only the counts and flags are cleared; fieldRects stay as the renderer filled them, because the
// blocks are cut from those rectangles.
void ResetCounts(core::ClockLayout& layout) {
    layout.sectorsTotal = 0;
    layout.blockSectors.fill(0);
    layout.partFlags.fill(0);
}

core::Result<void> StoppedWith(const ClockBlockWriter& writer) {
    // The writer records its first failure and stops there, so its message is the compilation's
    // result.
    if (writer.Failed()) return core::Failure{writer.Error()};
    return core::Done();
}

// What one window needs besides the writer, checked before anything is
// written.
struct DigitalJob {
    const core::Neir* window = nullptr;
    const core::Shiz* clock = nullptr;
    const platform::Bitmap* picture = nullptr;
    int fontSize = 0;
};
struct AnalogJob {
    const core::Neir* window = nullptr;
    const core::Shiz* clock = nullptr;
    render::analog::FaceSettings face;
};

core::Result<void> PrepareDigital(DigitalJob& job) {
    auto size = DigitalFontSize(*job.clock);
    // The conversion message is wrapped with the window's name and the font-size field, so the
    // user sees which window and which value failed.
    if (!size.ok())
        return core::Failure{core::WindowFieldMessage(job.window->Name, render::kClockFontSizeField,
                                                      size.failure().message)};
    job.fontSize = size.value();
    return core::Done();
}

core::Result<void> PrepareAnalog(AnalogJob& job) {
    auto face = render::analog::ReadFaceSettings(*job.clock);
    // Unlike the digital path, the face reader's failure is passed on unchanged.
    if (!face.ok()) return face.failure();
    job.face = face.value();
    return core::Done();
}

void RunDigital(ClockBlockWriter& writer, const DigitalJob& job) {
    // Fields are written only after the background block succeeded; otherwise the failure stays in
    // the writer for StoppedWith.
    if (WriteBackgroundBlock(writer, *job.window, *job.clock, *job.picture))
        CompileClockFields(writer, *job.window, *job.clock, job.fontSize);
}

}  // namespace

core::Result<void> CompileClockWindow(const core::Scrn& screen, const core::Neir& window,
                                      core::ClockLayout& layout, const platform::Bitmap& picture,
                                      encode::SectorSink& sink) {
    const core::Shiz* clock = ClockOf(window);
    if (clock == nullptr) return core::Failure{NoClockReason(window)};
    // The format is chosen before the counts are reset, so a screen that cannot be encoded leaves
    // the layout untouched.
    auto format = ChooseClockFormat(screen, ClockVariant::PerWindow);
    if (!format.ok()) return format.failure();
    ResetCounts(layout);

    ClockBlockWriter writer(format.value(), sink, layout);
    if (IsAnalog(*clock)) {
        AnalogJob job{&window, clock, {}};
        // Preparation runs before any block is written, so a bad size text stops the build with
        // nothing appended to the sink.
        if (auto prepared = PrepareAnalog(job); !prepared.ok()) return prepared;
        CompileAnalogClock(writer, window, *clock, job.face);
    } else {
        DigitalJob job{&window, clock, &picture, 0};
        if (auto prepared = PrepareDigital(job); !prepared.ok()) return prepared;
        RunDigital(writer, job);
    }
    return StoppedWith(writer);
}

ScreenClockWindows FindScreenClockWindows(const core::DocumentNode& screenNode) {
    ScreenClockWindows kept;
    // Windows sit two levels below the screen node: screen, then program, then window.
    for (const auto& program : screenNode.Children()) {
        for (const auto& node : program->Children()) {
            core::Neir* window = node->Window();
            // Nodes without a window, and windows without a clock record, are skipped.
            const core::Shiz* clock = window == nullptr ? nullptr : ClockOf(*window);
            if (clock == nullptr) continue;
            (IsAnalog(*clock) ? kept.analog : kept.digital) = window;
        }
    }
    return kept;
}

core::Result<void> CompileScreenClockWindows(const core::Scrn& screen,
                                             const core::DocumentNode& screenNode,
                                             core::ClockLayout& layout, encode::SectorSink& sink,
                                             const ClockWindowRenderer& render) {
    // Reset first, so an early return with no clock windows still leaves zero counts in the shared
    // layout.
    ResetCounts(layout);
    const ScreenClockWindows kept = FindScreenClockWindows(screenNode);
    // With no clock window, nothing is written and no format is chosen, so a screen that cannot be
    // encoded does not fail here.
    if (kept.digital == nullptr && kept.analog == nullptr) return core::Done();
    auto format = ChooseClockFormat(screen, ClockVariant::ScreenWide);
    if (!format.ok()) return format.failure();

    // Render the kept windows first, so the rectangles are their own.
    if (render) {
        for (core::Neir* window : {kept.digital, kept.analog})
            if (window != nullptr)
                if (auto rendered = render(*window, layout); !rendered.ok()) return rendered;
    }
    DigitalJob digital;
    AnalogJob analog;
    if (kept.digital != nullptr) {
        // The digital window's image as the preview renderer drew it.
        core::PictureStore& pictures = screenNode.Tree().Pictures();
        // Uses the picture the store holds for the digital window, drawn by the renderer just
        // above when one was given.
        digital = {kept.digital, ClockOf(*kept.digital), &pictures.Window(*kept.digital).picture,
                   0};
        if (auto prepared = PrepareDigital(digital); !prepared.ok()) return prepared;
    }
    if (kept.analog != nullptr) {
        analog = {kept.analog, ClockOf(*kept.analog), {}};
        if (auto prepared = PrepareAnalog(analog); !prepared.ok()) return prepared;
    }
    // Reset again after rendering and preparation, so the counts hold only the blocks this writer
    // appends.
    ResetCounts(layout);

    ClockBlockWriter writer(format.value(), sink, layout);
    if (digital.window != nullptr) RunDigital(writer, digital);
    // The analog blocks follow the digital ones in the same writer, and are skipped once an
    // earlier block has failed.
    if (analog.window != nullptr && !writer.Failed())
        CompileAnalogClock(writer, *analog.window, *analog.clock, analog.face);
    return StoppedWith(writer);
}

core::Result<void> CompileScreenClockWindows(encode::SectorSink& sink,
                                             const ClockWindowRenderer& render) {
    // Without a current screen, screen node or shared layout, nothing is compiled.
    if (core::CurrentScreen() == nullptr || core::CurrentScreenNode() == nullptr ||
        !core::CurrentClockLayout)
        return core::Done();
    return CompileScreenClockWindows(*core::CurrentScreen(), *core::CurrentScreenNode(),
                                     *core::CurrentClockLayout, sink, render);
}

}  // namespace clocks
