#pragma once
// The steps of start-up and shut-down, as functions the windows' creation and
// close events call and tests run without the windows.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/project_open.h"

namespace ui {

// The process-wide state start-up sets before any window is made: every
// layer's globals and the frame encoder behind the player. The program and
// `probe ui` both start through it.
void InitProgramState();

// Binds the packet-capture library by the first name that loads. Without it
// the user is told once and everything but raw Ethernet goes on.
void BindPacketCapture(const std::vector<std::string>& libraryNames);
// Lets the library go (after the threads that use it have ended).
void ReleasePacketCapture();

// Asks the transfer and pacing threads to stop and waits for them to end.
void StopWorkerThreads();

// Fills the adapter list; a failed listing shows "Error in
// pcap_findalldevs_ex" and leaves the list empty. Nothing is listed (and
// nothing more is said) when the library is missing.
void ListAdaptersAtStartUp();

// Makes the user's data folder, where everything the program writes lives.
// A folder that cannot be made is said once; the program goes on, and each
// save then fails with its own message.
void MakeDataFolder();

// Allocates the shared clock layout the date/time renderers write, once.
void AllocateClockLayout();

// What the start-up load found in "led_config.ini".
enum class StartupProject {
    ConfigCreated,   // there was none: created empty, default screen
    NoProjectNamed,  // empty: default screen
    ProjectMissing,  // names no file: default screen
    Loaded,          // the named project was loaded; it is the current project
    LoadFailed,      // loading it failed: message shown, project left unnamed
};

struct StartupProjectActions {
    std::function<void()> newScreen;                           // a default screen
    // May throw; the form of the project read.
    std::function<core::ProjectForm(const std::string& path)> loadProject;
};

// The start-up load through the config file: its whole content is the path
// of the last project. Names the program's document after the file only when
// an XML project loaded: a binary one has no working file, as after 打开.
StartupProject LoadStartupProject(const std::filesystem::path& configFile,
                                  const StartupProjectActions& actions);

// The start-up load as the table editor's creation runs it: "led_config.ini"
// in the data folder, new screens through the main window, projects
// into the program's document.
StartupProject LoadLastProject();

}  // namespace ui
