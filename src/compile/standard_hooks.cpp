#include "compile/standard_hooks.h"

#include <QImageReader>

#include "compile/page_pictures.h"
#include "compile/play_once.h"
#include "render/item_pages.h"

namespace compile {
namespace {

render::WindowSize SizeOf(const core::Neir& window) {
    return {window.w, window.h};
}

// A picture the renderer would leave black stops the build instead, naming
// the file: the card must not get a black page for a lost picture.
StepError PrepareTuw(core::Neir& window, core::Tuw& item) {
    if (render::IsPictureType(item.type) &&
        !QImageReader(QString::fromStdString(item.FileN)).canRead())
        return UnreadableFileMessage(item.FileN);
    if (auto message = render::PrepareTuwItem(item, SizeOf(window))) return message;
    if (item.bitmap.IsEmpty()) item.bitmap.SetSize(window.w, window.h);  // a type with no page
    return std::nullopt;
}

StepError PrepareWenb(core::Neir& window, core::Wenb& item) {
    if (auto message = render::PrepareWenbItem(item, SizeOf(window))) return message;
    if (item.bitmap.IsEmpty()) item.bitmap.SetSize(window.w, window.h);
    return std::nullopt;
}

}  // namespace

ContentHooks StandardContentHooks(std::function<QDateTime()> /*now*/) {
    ContentHooks hooks = BlankContentHooks();
    hooks.prepareTuw = PrepareTuw;
    hooks.prepareWenb = PrepareWenb;
    return hooks;
}

PlayScreenOnce StandardPlayScreenOnce(QDateTime start) {
    return SimulatedPlayScreenOnce(std::move(start), {});
}

}  // namespace compile
