#include "ui/startup.h"

#include <exception>
#include <system_error>

#include "compile/frame_encoder.h"
#include "compile/globals.h"
#include "core/globals.h"
#include "core/kept_changes.h"
#include "core/project_document.h"
#include "core/project_xml_commands.h"
#include "core/project_xml_file.h"
#include "platform/adapters.h"
#include "platform/app_dir.h"
#include "platform/dialogs.h"
#include "platform/globals.h"
#include "platform/out_of_memory.h"
#include "render/pace_thread.h"
#include "ui/globals.h"
#include "ui/tform1.h"

namespace ui {

void InitProgramState() {
    core::InitGlobals();
    compile::InitCompileGlobals();
    compile::InstallFrameEncoder();
}

void BindPacketCapture(const std::vector<std::string>& libraryNames) {
    platform::Pcap = platform::PcapApi::Bind(libraryNames);
    if (!platform::Pcap.Loaded())
        platform::ShowMessage("未能加载网络抓包库 libpcap，以太网通讯不可用。\n" +
                              platform::Pcap.Error());
}

void ReleasePacketCapture() {
    platform::AdapterList.clear();
    platform::Pcap = platform::PcapApi();
}

void StopWorkerThreads() {
    core::StopAndJoin(core::SendThread);
    render::StopPacing();
}

void ListAdaptersAtStartUp() {
    platform::AdapterList.clear();
    if (!platform::Pcap.Loaded()) return;
    std::string error;
    if (platform::ListAdapters(platform::Pcap, platform::AdapterList, error) != 0)
        platform::ShowMessage(platform::kAdapterListFailed);
}

void MakeDataFolder() {
    if (auto error = platform::MakeDataDir()) platform::ShowMessage(*error);
}

void AllocateClockLayout() {
    if (!core::CurrentClockLayout) core::CurrentClockLayout = std::make_unique<core::ClockLayout>();
}

namespace {

bool IsFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

}  // namespace

StartupProject LoadStartupProject(const std::filesystem::path& configFile,
                                  const StartupProjectActions& actions) {
    std::error_code error;
    if (!std::filesystem::exists(configFile, error)) {
        // Made empty by the one writer, as every file: through no link to
        // nothing, never in place of a special file. A config that cannot be
        // made is made again at the next start; the first save names it.
        if (auto made = core::WriteLastProject(configFile.string(), {}); made.ok())
            platform::ShowSaveWarning(made.value());
        actions.newScreen();
        return StartupProject::ConfigCreated;
    }
    const std::string path = core::ReadLastProject(configFile);
    if (path.empty()) {
        actions.newScreen();
        return StartupProject::NoProjectNamed;
    }
    // The path as it stands: a trailing line break or space makes it another
    // name, which normally names no file.
    if (!IsFile(path) || !actions.loadProject) {
        actions.newScreen();
        return StartupProject::ProjectMissing;
    }
    core::ProjectForm form = core::ProjectForm::Xml;
    try {
        form = actions.loadProject(path);
    } catch (const std::exception& failure) {
        platform::ShowMessage(platform::FailureWords(failure, "无法打开项目文件“" + path + "”"));
        // The project stays unnamed, so a later save cannot overwrite the file
        // that failed to load; an empty document still gets its screen.
        if (core::ProgramDocument().Empty()) actions.newScreen();
        return StartupProject::LoadFailed;
    }
    core::ProgramDocument().SetFileName(form == core::ProjectForm::Xml ? path : std::string());
    return StartupProject::Loaded;
}

StartupProject LoadLastProject() {
    StartupProjectActions actions;
    actions.newScreen = [] { Form1->newXSP(); };
    actions.loadProject = [](const std::string& path) {
        const core::ProjectForm form = core::LoadProjectFileOrThrow(path);
        if (Form1 != nullptr) Form1->ShowLoadedProject();
        return form;
    };
    const StartupProject loaded = LoadStartupProject(core::LedConfigPath(), actions);
    // Changes an earlier end kept without a question: where they are, once.
    if (const auto kept = core::TakeKeptChangesNotes(core::KeptChangesFolders()); !kept.empty())
        platform::ShowNotice(core::KeptChangesMessage(kept));
    return loaded;
}

}  // namespace ui
