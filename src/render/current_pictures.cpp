#include "render/current_pictures.h"

#include "core/content_records.h"
#include "render/drawn_source.h"
#include "render/single_line_renderer.h"
#include "render/window_renderers.h"

namespace render {
namespace {

template <class Content, class Draw>
core::Result<void> Current(core::Neir& window, Content& content, core::PictureStore& pictures,
                           const std::string& source, bool nothingToDraw, const Draw& draw) {
    if (pictures.IsDrawnFrom(content, source)) return core::Done();
    if (nothingToDraw) {
        pictures.Picture(content) = platform::Bitmap();
        pictures.SetDrawnFrom(content, source);
        return core::Done();
    }
    if (auto drawn = draw(); !drawn.ok())
        return core::Failure{CannotDrawMessage(window, drawn.failure().message)};
    return core::Done();
}

core::Result<void> CurrentPicture(core::Neir& window, core::PictureStore& pictures,
                                  const FontMeasures& measures) {
    if (auto* line = window.Content<core::DHWenb>())
        return Current(window, *line, pictures, SingleLineSource(window),
                       SingleLineText(*line).empty(),
                       [&] { return RenderSingleLineWindow(window, pictures, measures); });
    if (auto* text = window.Content<core::JZWenb>())
        return Current(window, *text, pictures, StaticTextSource(window), text->stream.empty(),
                       [&] { return RenderStaticTextWindow(window, pictures, measures); });
    return core::Done();
}

}  // namespace

std::string CannotDrawMessage(const core::Neir& window, const std::string& reason) {
    return "窗口“" + window.Name + "”无法绘制：" + reason;
}

core::Result<void> DrawCurrentPictures(const core::DocumentNode& screenNode,
                                       core::PictureStore& pictures, const FontMeasures& measures) {
    for (const auto& program : screenNode.Children())
        for (const auto& window : program->Children())
            if (core::Neir* record = window->Window())
                if (auto drawn = CurrentPicture(*record, pictures, measures); !drawn.ok())
                    return drawn;
    return core::Done();
}

}  // namespace render
