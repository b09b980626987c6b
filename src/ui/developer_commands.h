#pragma once
// The developer's card tests as the main window runs them (TForm1::Button20Click
// and TForm1::Button17Click call these): the link through the screen's bound
// adapter or the second listed adapter, the messages through the dialog
// interface, the exchange lock held throughout.

#include <string>

#include "core/screen_records.h"
#include "link/command_frame.h"
#include "link/developer_tests.h"

namespace ui {

// The SRAM test with "64_32.bmp" from the program's folder on the current
// screen; the time box "计时" on success, the failure's message otherwise.
void RunSramTestCommand(core::Scrn& screen, const std::string& pictureFolder,
                        const cardlink::PollPolicy& replyWait = cardlink::SramReplyWait());

// The first 100 bytes of the frame buffer sent raw on the second adapter.
void SendRawFrameCommand(const cardlink::CommandFrame& frame);

}  // namespace ui
