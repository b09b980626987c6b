// probe: runs core operations on files and prints stable JSON.
#include <QApplication>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "commands.h"
#include "platform/fonts.h"
#include "platform/out_of_memory.h"

namespace {

// One line per command; each command lives in its own <topic>_commands.cpp
// and is declared in commands.h.
const probe::Command kCommands[] = {
    {"version", "version",
     [](const probe::Args&) {
         // The lambda ignores its arguments, so any words after "version" are accepted and
         // dropped.
         std::puts("{\"probe\": 1}");
         return 0;
     }},
    {"new-records", "new-records", probe::NewRecordsCommand},
    {"project read", "project read FILE [--for-play [--screen S] [--work DIR]]",
     probe::ProjectReadCommand},
    {"project write-xml", "project write-xml IN OUT", probe::ProjectWriteXmlCommand},
    {"planes", "planes --model M --mode MS --scan S --fold F IN.bmp", probe::PlanesCommand},
    {"settings-block encode", "settings-block encode PROJECT N", probe::SettingsBlockEncodeCommand},
    {"settings-block decode", "settings-block decode FILE", probe::SettingsBlockDecodeCommand},
    {"link frame", "link frame CODE [A B LENGTH]", probe::LinkFrameCommand},
    {"serial encode", "serial encode HEX", probe::SerialEncodeCommand},
    {"serial decode", "serial decode HEX", probe::SerialDecodeCommand},
    {"tabledoc dump", "tabledoc dump FILE", probe::TabledocDumpCommand},
    {"tabledoc roundtrip", "tabledoc roundtrip IN OUT", probe::TabledocRoundtripCommand},
    {"offline check", "offline check FILE", probe::OfflineCheckCommand},
    {"project write-binary", "project write-binary IN OUT", probe::ProjectWriteBinaryCommand},
    {"card discover", "card discover [--udp HOST:PORT | --adapter DEV ...]",
     probe::CardDiscoverCommand},
    {"card settings-write", "card settings-write PROJECT N [--work DIR] LINK",
     probe::CardSettingsWriteCommand},
    {"card settings-read", "card settings-read PROJECT N [--work DIR] LINK",
     probe::CardSettingsReadCommand},
    {"card calibrate", "card calibrate PROJECT N LINK --at TIME [--all]",
     probe::CardCalibrateCommand},
    {"card maint", "card maint CMD PROJECT N LINK [--at TIME]", probe::CardMaintCommand},
    {"border preset", "border preset --work DIR [--fill V] SENDER", probe::BorderPresetCommand},
    {"border stamp", "border stamp --size W H [OPTION VALUE ...]", probe::BorderStampCommand},
    {"effect", "effect NAME --from A.png --to B.png --steps K [--step G] [--outline STYLE] OUT_DIR",
     probe::EffectCommand},
    {"mosaic-orders", "mosaic-orders", probe::MosaicOrdersCommand},
    {"play",
     "play PROJECT [--screen S] --frames N [--at TIME] [--stage] [--press K,...] [--restart K,...] "
     "[--fake-pages P] [--work DIR] [--out DIR]",
     probe::PlayCommand},
    {"rtf roundtrip", "rtf roundtrip IN OUT", probe::RtfRoundtripCommand},
    {"render", "render PROJECT S P W OUT.png [--item I] [--page N] [--at T] [--work DIR]",
     probe::RenderCommand},
    {"clock", "clock PROJECT OUT.bin [--screen S] [--window P W] [--at TIME]", probe::ClockCommand},
    {"ui", "ui [--work DIR] SCRIPT.json", probe::UiCommand},
    {"compile", "compile PROJECT OUT.bin [--screen S] [--at TIME] [--work DIR]",
     probe::CompileCommand},
    {"frame", "frame --model M --mode MS --scan S --fold F IN.bmp", probe::FrameCommand},
    {"relay login", "relay login PROJECT N --relay HOST:PORT [--wait MS]",
     probe::RelayLoginCommand},
    {"export time", "export time DIR (--at TIME | --texts Y M D h m s W)",
     probe::ExportTimeCommand},
    {"export udisk", "export udisk PROJECT DIR [--screen S] [--at TIME] [--work DIR]",
     probe::ExportUdiskCommand},
    {"export sd", "export sd PROJECT TARGET [--screen S] [--at TIME] [--image] [--work DIR]",
     probe::ExportSdCommand},
    {"serial monitor", "serial monitor --port DEV [--send HEX ...] [--listen MS]",
     probe::SerialMonitorCommand},
    {"dev sram-test", "dev sram-test PROJECT N --picture FILE (--udp HOST:PORT | --adapter DEV)",
     probe::DevSramTestCommand},
    {"group send",
     "group send PROJECT [--at TIME] [--work DIR] (--card S=HOST:PORT | --adapter S=DEV) ...",
     probe::GroupSendCommand},
    {"group sync", "group sync PROJECT --ticks K [--card S=HOST:PORT ...]",
     probe::GroupSyncCommand},
    {"frame-link",
     "frame-link PROJECT N --led-dir DIR [--desktop] [--udp HOST:PORT | --adapter DEV | --relay "
     "HOST:PORT]",
     probe::FrameLinkCommand},
    {"unattended", "unattended PROJECT --led-dir DIR --ticks K [--interval MS] [--udp HOST:PORT]",
     probe::UnattendedCommand},
    {"wiring", "wiring NAME OUT.png", probe::WiringCommand},
    {"send",
     "send PROJECT --udp HOST:PORT | --relay HOST:PORT | --adapter DEV [--screen S] [--work DIR] "
     "[--frames N] [--stop-after K] [--broadcast]",
     probe::SendCommand},
};

// Splits a command's words on whitespace, so "link frame" becomes {"link", "frame"}; main matches
// these word by word against the arguments.
probe::Args WordsOf(const char* words) {
    std::istringstream in(words);
    return {std::istream_iterator<std::string>(in), {}};
}

// Lists every table entry's usage on stderr and returns the tool's bad-argument status. main
// reaches it when no entry matches, including when no command word is given at all.
int Usage() {
    std::fputs("usage: probe COMMAND ...\n", stderr);
    for (const auto& c : kCommands) std::fprintf(stderr, "  probe %s\n", c.usage);
    return tooloutput::kBadArguments;
}

// A command that runs out of memory says which, and ends with status 1 as any
// other failure, not by the runtime's abort.
int RunGuarded(const probe::Command& command, const probe::Args& args) {
    // Any other exception passes through unchanged; only allocation failure is turned into an
    // error line.
    try {
        return command.run(args);
    } catch (const std::bad_alloc&) {
        // The message names the command by its table words, for example "probe link frame".
        // PrintError's result becomes the exit status.
        return tooloutput::PrintError(
            platform::OutOfMemory(std::string("probe ") + command.words + " 未能完成"));
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The platform is forced to offscreen unless the environment already names one, so commands
    // run without a display. It has to be set before the application object below is created,
    // because Qt chooses its platform plugin at that point.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Only the window script and the send (its progress dialog) need widgets.
    const bool widgets =
        argc > 1 && (std::string(argv[1]) == "ui" || std::string(argv[1]) == "send");
    // A QApplication is also a QGuiApplication, so one pointer holds either. It stays alive until
    // main returns, which covers the whole run of the command.
    std::unique_ptr<QGuiApplication> app;
    // Only the ui and send commands get a QApplication. Every other command, including an empty
    // command line, gets the lighter QGuiApplication.
    if (widgets)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QGuiApplication>(argc, argv);
    // Every command draws text as the program does: the Windows font names of
    // the records stand for the faces the program puts behind them at its start.
    platform::InstallFontSubstitutions();
    // The argument list is built after the application is constructed, so it sees argv as Qt
    // leaves it once Qt has taken the options it recognises.
    const probe::Args all(argv + 1, argv + argc);
    // The first entry whose words open the argument list wins. No entry's words may therefore be a
    // whole-word prefix of a later entry's; "frame" and "frame-link" differ as whole words and do
    // not collide.
    for (const auto& c : kCommands) {
        const probe::Args words = WordsOf(c.words);
        // For "probe link frame 0x10", all is {"link", "frame", "0x10"}, the entry "link frame"
        // matches, and its command receives {"0x10"}. The size check keeps std::equal from reading
        // past the end of the arguments.
        if (all.size() >= words.size() && std::equal(words.begin(), words.end(), all.begin()))
            return RunGuarded(
                c, probe::Args(all.begin() + static_cast<long>(words.size()), all.end()));
    }
    // Reached when no entry's words open the arguments.
    return Usage();
}
