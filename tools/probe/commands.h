#pragma once
// Each probe command is a function of its arguments (after the command words)
// that prints to stdout and returns the exit status.

#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "output/tool_output.h"
#include "platform/files/save_warning.h"

namespace core {
class ProjectDocument;
}

namespace probe {

using Args = std::vector<std::string>;

using tooloutput::ErrorLine;
using tooloutput::Hex;
using tooloutput::JsonBytes;
using tooloutput::JsonString;
using tooloutput::kBadArguments;
using tooloutput::Line;
using tooloutput::Print;
using tooloutput::PrintError;
using tooloutput::PrintIndented;
using tooloutput::PrintIndentedError;
using tooloutput::UpperHex;

// What a save that counts still has to say, on stderr (the printed JSON stays
// as it is).
void PrintSaveWarning(platform::SaveWarning& warning);

// "usage: probe USAGE" on stderr; the bad-arguments status.
inline int Usage(const char* usage) {
    return tooloutput::UsageOf("probe", usage);
}
using CommandFunction = int (*)(const Args& args);

struct Command {
    const char* words;  // e.g. "project read"
    const char* usage;
    CommandFunction run;
};

// records_commands.cpp
int NewRecordsCommand(const Args& args);

// project_commands.cpp
int ProjectReadCommand(const Args& args);
int ProjectWriteXmlCommand(const Args& args);
// Reads a project file of either form into `document`; the message on failure.
core::Result<void> ReadAnyProject(const std::string& path, core::ProjectDocument& document);

// encode_commands.cpp
int PlanesCommand(const Args& args);
int SettingsBlockEncodeCommand(const Args& args);
int SettingsBlockDecodeCommand(const Args& args);
// link_commands.cpp: a command frame's bytes; serial packages with the card's marks.
int LinkFrameCommand(const Args& args);
int SerialEncodeCommand(const Args& args);
int SerialDecodeCommand(const Args& args);
// offline_commands.cpp
int OfflineCheckCommand(const Args& args);
// project_binary_commands.cpp
int ProjectWriteBinaryCommand(const Args& args);

// tabledoc_commands.cpp: a table document's model as JSON; open and save again.
int TabledocDumpCommand(const Args& args);
int TabledocRoundtripCommand(const Args& args);

// card_commands.cpp: the window's card commands over UDP or raw Ethernet.
int CardDiscoverCommand(const Args& args);
int CardSettingsWriteCommand(const Args& args);
int CardSettingsReadCommand(const Args& args);
int CardCalibrateCommand(const Args& args);
int CardMaintCommand(const Args& args);
// rtf_commands.cpp: reads an RTF file as the editor opens it, writes it as it saves.
int RtfRoundtripCommand(const Args& args);
// render_commands.cpp: a window's page as playback renders it, with its outline.
int RenderCommand(const Args& args);
// clock_commands.cpp: the clock blocks of a date/time window or of a screen.
int ClockCommand(const Args& args);

// border_commands.cpp: a preset loaded as its sender loads it; a text stamp.
int BorderPresetCommand(const Args& args);
int BorderStampCommand(const Args& args);

// playback_commands.cpp: an effect step by step, the mosaic orders, a preview
// on a simulated clock.
int EffectCommand(const Args& args);
int MosaicOrdersCommand(const Args& args);
int PlayCommand(const Args& args);
// ui_commands.cpp: drives the windows offscreen from a script of steps.
int UiCommand(const Args& args);
// compile_commands.cpp: a screen's offline data file; one frame's planes.
int CompileCommand(const Args& args);
int FrameCommand(const Args& args);
// export_commands.cpp: the clock file, the U-disk copy, the raw SD write, the
// serial monitor and the developer SRAM test.
int ExportTimeCommand(const Args& args);
int ExportUdiskCommand(const Args& args);
int ExportSdCommand(const Args& args);
int SerialMonitorCommand(const Args& args);
int DevSramTestCommand(const Args& args);
// group_commands.cpp: 脱机群发 to its end over UDP; ticks of 多屏同步.
int GroupSendCommand(const Args& args);
int GroupSyncCommand(const Args& args);

// relay_commands.cpp: the relay login of a "KNW" screen.
int RelayLoginCommand(const Args& args);

// frame_link_commands.cpp: one OpenCardLink for a screen; the unattended
// mode's ticks.
int FrameLinkCommand(const Args& args);
int UnattendedCommand(const Args& args);
// send_commands.cpp: 发送 to a card over UDP, with its progress and result.
int SendCommand(const Args& args);

// wiring_commands.cpp: a wiring illustration of the screen page as a PNG.
int WiringCommand(const Args& args);

}  // namespace probe
