#pragma once
// The one verdict on a screen before any work takes it. Every path asks here:
// 预览 and the bare preview, `probe play`, `probe render` and a project read
// for play ask for a play; 发送, U盘, `probe compile` and the exports ask for
// a delivery. One input gets one answer in the same words on all of them.
//
// What a play cannot honour stops a play and a delivery alike: a mode no
// build knows, a model, scan or fold the encoder has no layout for, a size of
// 0, a window holding a value its fields do not take or that cannot be drawn.
// What only the card needs (a width the planes cannot be cut to, planes past
// the card's room, the card's address in the data's header) stops a delivery
// only: the preview shows such a screen as it is. The checks run in that
// order, the order of the README's table of verdicts: what both refuse comes
// first, so a play and a delivery of one input say the same first words.

#include "core/document_tree.h"
#include "core/result.h"
#include "core/screen_records.h"

namespace compile {

enum class CheckFor { Play, Delivery };

// How far the windows are checked. Drawn: every window drawn from its record
// and its files as a play takes it (a window's values are checked first).
// NumbersOnly: no file is read, only the values every window plays by (a play
// of fake pages, the rendering of one window).
enum class WindowCheck { Drawn, NumbersOnly };

// The screen's own fields, in the order a build reads them: the mode, the
// layout and the size, then for a delivery the width, the planes' room and
// (with offline data) the header's card settings.
core::Result<void> CheckScreenFields(const core::Scrn& screen, CheckFor purpose);

// The screen's fields a play needs, then every window of every program in
// order (each window's values, then its drawing), then for a delivery the
// fields only the card needs. Drawing fills the screen tree's picture store
// as the play then takes it.
core::Result<void> CheckScreen(core::DocumentNode& screenNode, CheckFor purpose,
                               WindowCheck windows = WindowCheck::Drawn);

}  // namespace compile
