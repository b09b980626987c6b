#pragma once
// Play state apart from stored state. A pass of the player or of the compiler
// counts in the play store (the page shown, the progress of an effect, played
// and prepared marks ...) and in a few marks of the records that are never
// saved (a program's turn, the screen's compiled programs, the effect "随机"
// drew). These functions put them back to their start before a pass; stored
// fields, rendered pictures and what the offline build wrote down are never
// touched.

#include "core/content_records.h"
#include "core/play_store.h"
#include "core/screen_records.h"
#include "core/window_records.h"

namespace core {

void ResetPlayState(Scrn& screen);    // programs counted by the offline build
void ResetPlayState(Prgrm& program);  // played
// The window's done, stay and random effect, and every item or content record
// it holds.
void ResetPlayState(PlayStore& play, Neir& window);
void ResetPlayState(PlayStore& play, const Tuw& item);     // page, progress, done, prepared
void ResetPlayState(PlayStore& play, const Wenb& item);    // page, progress, done, prepared
void ResetPlayState(PlayStore& play, const Biaog& item);   // page, progress, done, prepared
void ResetPlayState(PlayStore& play, const Dongh& item);   // plays, frame, done
void ResetPlayState(PlayStore& play, const DHWenb& line);  // page, progress, done
void ResetPlayState(PlayStore& play, const JZWenb& text);  // progress, done

}  // namespace core
