#pragma once
// Play state apart from stored state. Each record carries fields that only a
// pass of the player or of the compiler uses (the page shown, the progress of
// an effect, played and prepared marks ...). These functions put them back to
// their start before a pass; stored fields, rendered pictures and what the
// offline build wrote down are never touched.

#include "core/content_records.h"
#include "core/screen_records.h"
#include "core/window_records.h"

namespace core {

void ResetPlayState(Scrn& screen);    // programs counted by the offline build
void ResetPlayState(Prgrm& program);  // played
// The window's done, stay and random effect, and every item or content record
// it holds.
void ResetPlayState(Neir& window);
void ResetPlayState(Tuw& item);     // page, progress, done, prepared
void ResetPlayState(Wenb& item);    // page, progress, done, prepared
void ResetPlayState(Biaog& item);   // page, progress, done, prepared
void ResetPlayState(Dongh& item);   // plays, frame, done
void ResetPlayState(DHWenb& line);  // page, progress, done
void ResetPlayState(JZWenb& text);  // progress, done

}  // namespace core
