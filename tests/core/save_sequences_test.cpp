// Random sequences of edits, 保存, 另存为, 打开 with
// 不保存, copies of project files, ends by a signal and kills, with a write
// failure injected at a random step of a save, over projects that share item
// files (two items naming one file, under a Windows path too, and a project
// copied beside itself). After every step each project file on disk opens to
// exactly what was last saved into it: the test keeps its own model of what
// each file holds, and a save that fails leaves every file as it was.
//
// VORLENTA_SAVE_SEEDS runs more seeds than the default (VORLENTA_SAVE_STEPS
// more steps); a failure names the seed, the step and the steps before it,
// and VORLENTA_SAVE_SEED runs that seed alone.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../support/scoped_hook.h"
#include "core/kept_changes.h"
#include "core/new_window.h"
#include "core/project_binary_writer.h"
#include "core/project_document.h"
#include "core/project_open.h"
#include "core/project_xml_file.h"
#include "core/project_xml_writer.h"
#include "platform/files/file_faults.h"
#include "project_binary_fixture.h"

namespace {

namespace fs = std::filesystem;
using binary_test::ReadFile;
using binary_test::WriteFile;

int FromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : fallback;
}

// What each item with a file holds, in tree order: what a project opens to.
std::vector<std::string> Contents(const core::DocumentTree& tree) {
    std::vector<std::string> contents;
    for (core::DocumentNode* node : tree.NodesOfLevel(core::NodeLevel::Window)) {
        const core::Neir& window = *node->Window();
        if (const auto* texts = window.Items<core::Wenb>())
            for (const auto& item : texts->Items()) contents.push_back("文本 " + item->stream);
        if (const auto* tables = window.Items<core::Biaog>())
            for (const auto& item : tables->Items()) contents.push_back("表格 " + item->document);
        if (const auto* line = window.Content<core::DHWenb>())
            contents.push_back("单行 " + line->stream);
        if (const auto* text = window.Content<core::JZWenb>())
            contents.push_back("静止 " + text->stream);
    }
    return contents;
}

// The files that differ between two looks at the disk.
std::string Differences(const std::map<std::string, std::string>& before,
                        const std::map<std::string, std::string>& after) {
    std::string differ;
    for (const auto& [name, bytes] : before) {
        const auto now = after.find(name);
        if (now == after.end())
            differ += " gone: " + name;
        else if (now->second != bytes)
            differ += " changed: " + name;
    }
    for (const auto& [name, bytes] : after)
        if (before.count(name) == 0) differ += " new: " + name;
    return differ;
}

std::string Shown(const std::vector<std::string>& contents) {
    std::string shown;
    for (const std::string& content : contents) shown += "[" + content + "] ";
    return shown;
}

// Every file below `root` with its bytes, but the temporaries killed saves
// left (which a later save of the same name removes: atomic_file.h).
std::map<std::string, std::string> Disk(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() &&
            entry.path().filename().string().find(".saving.") == std::string::npos)
            files[entry.path().lexically_relative(root).string()] = ReadFile(entry.path());
    return files;
}

// An item of the working document that keeps its content in a file.
struct ItemPlace {
    core::NodeId window;
    size_t row;  // core::kContentRecord-like: SIZE_MAX for a window's one record
};
constexpr size_t kOneRecord = static_cast<size_t>(-1);

std::vector<ItemPlace> ItemPlaces(const core::ProjectDocument& document) {
    std::vector<ItemPlace> places;
    for (core::DocumentNode* node : document.NodesOfLevel(core::NodeLevel::Window)) {
        const core::Neir& window = *node->Window();
        if (const auto* texts = window.Items<core::Wenb>())
            for (size_t row = 0; row < texts->Size(); ++row) places.push_back({node->Id(), row});
        if (const auto* tables = window.Items<core::Biaog>())
            for (size_t row = 0; row < tables->Size(); ++row) places.push_back({node->Id(), row});
        if (window.Content<core::DHWenb>() != nullptr || window.Content<core::JZWenb>() != nullptr)
            places.push_back({node->Id(), kOneRecord});
    }
    return places;
}

// Sets the content of the item at `place` to `value` (in the form its kind
// keeps: RTF, a table's bytes, a text's line).
void EditItem(core::ProjectDocument& document, const ItemPlace& place, const std::string& value) {
    core::DocumentNode& node = *document.Find(place.window);
    core::Neir& window = *node.Window();
    if (window.Items<core::Wenb>() != nullptr)
        document.EditItem<core::Wenb>(node, place.row, core::fields::kContent,
                                      [&](core::Wenb& item) { item.stream = value; });
    else if (window.Items<core::Biaog>() != nullptr)
        document.EditItem<core::Biaog>(node, place.row, core::fields::kContent,
                                       [&](core::Biaog& item) { item.document = value; });
    else
        document.Edit(node, core::fields::kContent, [&](core::DocumentNode& n) {
            if (auto* line = n.Window()->Content<core::DHWenb>()) line->stream = value;
            if (auto* text = n.Window()->Content<core::JZWenb>()) text->stream = value;
        });
}

// The injected failure: the `at`-th step of a save that changes the disk
// fails with `error` (none when `at` is 0).
struct Fault {
    int at = 0;
    int error = EIO;
    int seen = 0;
    bool hit = false;
};

class SaveSequence {
  public:
    SaveSequence(const fs::path& root, unsigned seed) : root_(root), random_(seed) {
        MakeProjects();
    }

    // Runs `steps` random steps; false (with the reason in `failure`) at the
    // first after which a project file no longer opens to what was saved.
    bool Run(int steps, std::string& failure) {
        for (int step = 1; step <= steps; ++step) {
            const std::string did = Step();
            history_ += "\n  " + std::to_string(step) + ". " + did;
            if (const std::string wrong = Check(); !wrong.empty()) {
                failure = "step " + std::to_string(step) + " (" + did + "): " + wrong +
                          "\nsteps:" + history_;
                failedAt_ = step;
                return false;
            }
        }
        return true;
    }

    int FailedAt() const { return failedAt_; }

  private:
    // p1.qm: two text items naming one file (once under a Windows path),
    // two table items naming one file (Windows paths both), a single-line
    // and a static text naming one file; p2.qm its copy.
    void MakeProjects() {
        WriteFile(root_ / "rtf" / "shared.rtf", "{\\rtf1 shared}");
        WriteFile(root_ / "rtf" / "1.biaog", "table 0");
        WriteFile(root_ / "rtf" / "line.rtf", "line");
        core::ProjectDocument made;
        core::DocumentNode& screen = made.AddScreen(core::NewScreen());
        core::DocumentNode& program = made.AddProgram(screen, core::NewProgram());
        const core::Scrn& scrn = *screen.Screen();
        core::DocumentNode& texts =
            made.AddWindow(program, core::NewWindow(core::WindowCommand::Text, scrn));
        for (const char* name : {"C:\\LED\\rtf\\shared.rtf", "rtf/shared.rtf"}) {
            core::Wenb item = core::NewWenb();
            item.FileName = name;
            made.AddItem(texts, std::move(item));
        }
        core::DocumentNode& tables =
            made.AddWindow(program, core::NewWindow(core::WindowCommand::Table, scrn));
        for (const char* name : {"C:\\LED\\rtf\\1.biaog", "D:\\旧屏\\RTF\\1.biaog"})
            made.AddItem(tables, core::NewBiaog(name));
        auto line = core::NewWindow(core::WindowCommand::SingleLineText, scrn);
        line->Content<core::DHWenb>()->FileName = "rtf/line.rtf";
        made.AddWindow(program, std::move(line));
        auto text = core::NewWindow(core::WindowCommand::StaticText, scrn);
        text->Content<core::JZWenb>()->FileName = "rtf/line.rtf";
        made.AddWindow(program, std::move(text));
        // Written as a project file holds them: the records name the files.
        const QByteArray bytes = core::WriteProjectXml(made.Tree()).value();
        WriteFile(root_ / "p1.qm", bytes.toStdString());
        fs::copy_file(root_ / "p1.qm", root_ / "p2.qm");
        document_ = Open(root_ / "p1.qm");
        const std::vector<std::string> first = Contents(document_->Tree());
        saved_[root_ / "p1.qm"] = first;
        saved_[root_ / "p2.qm"] = first;
        for (const std::string& content : first)
            pool_.push_back(content.substr(content.find(' ') + 1));
    }

    static std::unique_ptr<core::ProjectDocument> Open(const fs::path& file) {
        auto document = std::make_unique<core::ProjectDocument>();
        const auto opened =
            core::OpenProjectFile(*document, file.string(), core::OpenMode::Replace);
        if (!opened.ok()) return nullptr;
        return document;
    }

    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    bool Chance(int percent) { return Pick(100) < percent; }

    fs::path AnySaved() {
        auto it = saved_.begin();
        std::advance(it, Pick(static_cast<int>(saved_.size())));
        return it->first;
    }

    fs::path NewProjectName(const char* stem, const char* folder = nullptr) {
        const fs::path where = folder != nullptr ? root_ / folder : root_;
        return where / (stem + std::to_string(++names_) + ".qm");
    }

    // A fault at one of the next few steps of the disk, or none.
    Fault MaybeFault() {
        Fault fault;
        if (Chance(50)) {
            fault.at = 1 + Pick(14);
            fault.error = Chance(50) ? EIO : ENOSPC;
        }
        return fault;
    }

    std::string Step() {
        const int kind = Pick(100);
        if (kind < 35) return Edit();
        if (kind < 55) return Save();
        if (kind < 63) return SaveAs();
        if (kind < 73) return OpenDiscarding();
        if (kind < 80) return CopyProject();
        if (kind < 92) return KillDuringSave();
        return EndBySignal();
    }

    std::string Edit() {
        const auto places = ItemPlaces(*document_);
        if (places.empty()) return "nothing to edit";
        const ItemPlace& place = places[static_cast<size_t>(Pick(static_cast<int>(places.size())))];
        // Now and then back to a content a file holds already.
        std::string value;
        if (Chance(30)) {
            value = pool_[static_cast<size_t>(Pick(static_cast<int>(pool_.size())))];
        } else {
            value = "v" + std::to_string(++values_);
            pool_.push_back(value);
        }
        EditItem(*document_, place, value);
        return "edit item " + std::to_string(&place - places.data()) + " to \"" + value + "\"";
    }

    // Runs `save` with `fault` injected; the files it gave their new bytes
    // (each a rename that went on).
    template <class Save>
    static std::vector<std::string> WithFault(Fault& fault, const Save& save) {
        std::vector<std::string> renamed;
        const testsupport::ScopedHook hook(
            platform::FileFaultSeam(),
            platform::FileFault([&](platform::FileStep step, const std::string& path) {
                if (++fault.seen == fault.at) {
                    fault.hit = true;
                    return fault.error;
                }
                if (step == platform::FileStep::Rename) renamed.push_back(path);
                return 0;
            }));
        save();
        return renamed;
    }

    static bool Has(const std::vector<std::string>& files, const std::string& file) {
        return std::find(files.begin(), files.end(), file) != files.end();
    }

    static std::string FaultText(const Fault& fault) {
        if (fault.at == 0) return "";
        return fault.hit ? " (failing step " + std::to_string(fault.at) + ")"
                         : " (no step " + std::to_string(fault.at) + ")";
    }

    std::string Save() {
        Fault fault = MaybeFault();
        const auto disk = Disk(root_);
        const std::vector<std::string> contents = Contents(document_->Tree());
        const fs::path asked = NewProjectName("new");
        const std::string working =
            document_->FileName().empty() ? asked.string() : document_->FileName();
        core::SaveResult result{core::SaveOutcome::Failed, {}};
        const auto renamed = WithFault(fault, [&] {
            result = core::SaveProjectXml(*document_, [&] { return asked.string(); });
        });
        const std::string what = "保存 " + fs::path(working).filename().string() + FaultText(fault);
        // A save whose project file took its bytes counts, also when the
        // write of "led_config.ini" after it failed.
        if (Has(renamed, working)) saved_[working] = contents;
        if (result.outcome == core::SaveOutcome::Saved) return what;
        if (!Has(renamed, working)) failedSaveChanged_ = Differences(disk, Disk(root_));
        return what + " failed: " + result.message;
    }

    std::string SaveAs() {
        Fault fault = MaybeFault();
        const std::vector<std::string> contents = Contents(document_->Tree());
        const fs::path copy = NewProjectName("copy");
        core::BinarySaveResult result;
        const auto renamed = WithFault(
            fault, [&] { result = core::SaveBinaryProjectAs(*document_, copy.string()); });
        if (result.ok || Has(renamed, copy.string())) saved_[copy] = contents;
        return "另存为 " + copy.filename().string() + FaultText(fault) +
               (result.ok ? "" : " failed: " + result.message);
    }

    std::string OpenDiscarding() {
        const fs::path file = AnySaved();
        auto opened = Open(file);
        if (!opened) return "打开 " + file.filename().string() + " failed";
        document_ = std::move(opened);
        return "打开 " + file.filename().string() + ", 不保存";
    }

    std::string CopyProject() {
        const fs::path from = AnySaved();
        const fs::path to = NewProjectName("copied");
        fs::copy_file(from, to);
        saved_[to] = saved_[from];
        return "copy " + from.filename().string() + " to " + to.filename().string();
    }

    // 保存 in a process of its own, ended at a random step of the disk: the
    // project files stay as they were unless the project file took its new
    // bytes before the end. The program then starts again on its working file.
    std::string KillDuringSave() {
        const std::vector<std::string> contents = Contents(document_->Tree());
        const fs::path asked = NewProjectName("new");
        const std::string working =
            document_->FileName().empty() ? asked.string() : document_->FileName();
        const int killAt = 1 + Pick(14);
        const pid_t child = ::fork();
        if (child == 0) {
            int seen = 0;
            bool replaced = false;
            platform::FileFaultSeam() = [&](platform::FileStep step, const std::string& path) {
                if (++seen == killAt) ::_exit(replaced ? 21 : 20);
                if (step == platform::FileStep::Rename && path == working) replaced = true;
                return 0;
            };
            const auto result = core::SaveProjectXml(*document_, [&] { return asked.string(); });
            ::_exit(result.outcome == core::SaveOutcome::Saved ? 0 : 1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        const bool replaced = code == 0 || code == 21;
        if (replaced) saved_[working] = contents;
        // Started again: the working file, else any project.
        auto opened = Open(replaced || saved_.count(working) != 0 ? fs::path(working) : AnySaved());
        if (opened) document_ = std::move(opened);
        return "保存 " + fs::path(working).filename().string() + " killed at step " +
               std::to_string(killAt) + (code == 0 ? " (after its end)" : "") +
               (replaced ? ", project replaced" : ", project not replaced");
    }

    // The session ends: the changes are kept unasked, then the program
    // starts again on the file that holds them.
    std::string EndBySignal() {
        Fault fault = MaybeFault();
        const std::vector<std::string> contents = Contents(document_->Tree());
        const bool modified = document_->Modified();
        std::string kept;
        WithFault(fault, [&] {
            if (!modified) return;
            auto result = core::SaveProjectUnasked(*document_, {{root_ / "kept", false}});
            // Written, but the next start could not be told: kept all the same.
            if (result.ok())
                kept = result.value();
            else if (!document_->Modified())
                kept = document_->FileName();
        });
        if (!kept.empty()) saved_[kept] = contents;
        const fs::path again =
            !kept.empty() ? fs::path(kept)
            : !document_->FileName().empty() && saved_.count(document_->FileName())
                ? fs::path(document_->FileName())
                : AnySaved();
        if (auto opened = Open(again)) document_ = std::move(opened);
        return "end by a signal" + FaultText(fault) +
               (modified ? kept.empty() ? ", nothing kept" : ", kept in " + kept : ", unchanged");
    }

    // Why a project file does not open to what was saved into it; empty when
    // every one does.
    std::string Check() {
        if (!failedSaveChanged_.empty())
            return "a failed save changed files on disk:" + std::exchange(failedSaveChanged_, {});
        for (const auto& [file, contents] : saved_) {
            auto opened = Open(file);
            if (!opened) return file.filename().string() + " no longer opens";
            const auto held = Contents(opened->Tree());
            if (held != contents)
                return file.filename().string() + " opens to " + Shown(held) + "\n    saved " +
                       Shown(contents);
        }
        return {};
    }

    fs::path root_;
    std::mt19937 random_;
    std::unique_ptr<core::ProjectDocument> document_;
    std::map<fs::path, std::vector<std::string>> saved_;
    std::vector<std::string> pool_;
    int names_ = 0;
    int values_ = 0;
    std::string failedSaveChanged_;
    std::string history_;
    int failedAt_ = 0;
};

TEST(SaveSequences, EveryProjectFileOpensToWhatWasLastSavedIntoIt) {
    const int seeds = FromEnvironment("VORLENTA_SAVE_SEEDS", 40);
    const int steps = FromEnvironment("VORLENTA_SAVE_STEPS", 40);
    // VORLENTA_SAVE_SEED runs that one seed alone, as a failure names it.
    const int only = FromEnvironment("VORLENTA_SAVE_SEED", 0);
    for (int seed = only > 0 ? only : 1; seed <= (only > 0 ? only : seeds); ++seed) {
        binary_test::TempAppDir app;
        SaveSequence sequence(app.Path(), static_cast<unsigned>(seed));
        std::string failure;
        if (!sequence.Run(steps, failure)) {
            ADD_FAILURE() << "seed " << seed << " of " << seeds << ", " << failure;
            return;
        }
    }
}

}  // namespace
