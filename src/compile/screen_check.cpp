/*
 * Checks a screen before it plays or is delivered. CheckScreenFields looks only at the screen
 * record: the mode, the ScreenFormat result and, when delivering a non-synchronous screen, the
 * header. CheckScreen runs the play-level field check first, then the windows, then the delivery
 * field check. A problem that only delivery refuses is therefore reported only after play and
 * windows have passed.
 */
#include "compile/screen_check.h"

#include "compile/offline_build.h"
#include "encode/offline_records.h"
#include "encode/screen_format.h"
#include "render/current_pictures.h"
#include "render/font_measures.h"
#include "render/window_values.h"

namespace compile {
namespace {

core::Result<void> CheckWindowValues(const core::DocumentNode& screenNode) {
    for (const auto& program : screenNode.Children())
        for (const auto& window : program->Children())
            if (const core::Neir* record = window->Window())
                if (auto checked = render::CheckWindowValues(*record); !checked.ok())
                    return checked;
    return core::Done();
}

core::Result<void> CheckWindows(core::DocumentNode& screenNode, WindowCheck windows) {
    // NumbersOnly checks window values without drawing. Otherwise the current pictures are drawn,
    // with files read through PictureFiles::Read.
    if (windows == WindowCheck::NumbersOnly) return CheckWindowValues(screenNode);
    return render::DrawCurrentPictures(screenNode, screenNode.Tree().Pictures(),
                                       render::CanvasFontMeasures(), render::PictureFiles::Read);
}

}  // namespace

core::Result<void> CheckScreenFields(const core::Scrn& screen, CheckFor purpose) {
    const ModeClass mode = ModeClassOf(screen.MS);
    // A mode no build knows (a hand-edited project) says what plays nothing.
    if (mode == ModeClass::Unknown) return core::Failure{UnknownModeMessage(screen)};
    // A synchronous screen streams frames; the others are built into pages.
    const auto format =
        encode::ScreenFormat(screen, mode == ModeClass::Synchronous ? encode::PlaneUse::Frames
                                                                    : encode::PlaneUse::Pages);
    // An unplayable format refuses both purposes. format.ok matters only for delivery.
    if (!format.playable || (purpose == CheckFor::Delivery && !format.ok))
        return core::Failure{format.reason};
    // Synchronous screens have no header, so it is checked only for the other modes.
    if (purpose == CheckFor::Delivery && mode != ModeClass::Synchronous)
        if (const auto header = encode::ScreenHeaderOf(screen); !header.ok())
            return header.failure();
    return core::Done();
}

core::Result<void> CheckScreen(core::DocumentNode& screenNode, CheckFor purpose,
                               WindowCheck windows) {
    const core::Scrn* screen = screenNode.Screen();
    // A node with no screen record skips the field checks, and only its windows are checked.
    if (screen != nullptr)
        if (auto checked = CheckScreenFields(*screen, CheckFor::Play); !checked.ok())
            return checked;
    if (auto checked = CheckWindows(screenNode, windows); !checked.ok()) return checked;
    if (screen != nullptr && purpose == CheckFor::Delivery)
        return CheckScreenFields(*screen, purpose);
    return core::Done();
}

}  // namespace compile
