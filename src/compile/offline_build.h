#pragma once
// The offline build of one screen: the file with its screen header, then the
// data production by mode, then the patches that only the finished data
// knows, and the file's final name.
//
// Program modes: Tick() compiles one program per call (the GUI's timer calls
// it every 100 ms, returning to its event loop in between; a hook between
// pages keeps it responsive inside a program too); after the last program it
// patches the header, every program descriptor and every window's counts or
// clock table, and commits the file. The patches use the programs the build
// started with and the counts they had right after their compile.
//
// Arbitrary-partition modes: the player plays the screen once while the
// build is the frame encoder's append target; CompletePartition() appends the
// screen's clock blocks, writes header bytes 20-115, checks the card's
// capacity and commits the file.
//
// Whatever stops a build (a refusal, a failed render, write or file, 停止)
// leaves no file under the final name.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "compile/content_hooks.h"
#include "compile/drawn_pictures.h"
#include "core/document_tree.h"
#include "encode/offline_data_file.h"
#include "encode/offline_layout.h"
#include "encode/sector_sink.h"
#include "platform/files/save_warning.h"
#include "platform/read_only_file.h"

namespace compile {

enum class ModeClass { Program, Partition, Synchronous, Unknown };
ModeClass ModeClassOf(const std::string& mode);

inline constexpr const char* kCapacityMessage =
    "节目大小超过存储卡容量，请减少节目播放时间或者更换更大容量的存储卡!";
inline constexpr const char* kStorageSizeMessage = "存储卡容量不是数字，无法检查节目大小：";
// 显示屏“屏”的模式：“乱码”不是可用的模式 — a mode no build knows.
std::string UnknownModeMessage(const core::Scrn& screen);
inline constexpr const char* kSynchronousModeMessage = "同步模式的显示屏没有脱机数据";

// Where the file goes: a sink plus how to give it its final name or drop it.
struct OfflineTarget {
    std::unique_ptr<encode::SectorSink> sink;
    std::function<bool()> commit;  // false: the file could not be completed
    std::function<void()> abandon;
    // What the committed file's save still has to say; none: nothing.
    std::function<platform::SaveWarning()> takeWarning;
    // The committed file held open for reading; none where there is none.
    std::function<std::shared_ptr<const platform::ReadOnlyFile>()> built;
};
// The file at `path`, built under a temporary name until committed.
OfflineTarget FileTarget(const std::filesystem::path& path);

struct BuildOptions {
    ContentHooks hooks = BlankContentHooks();
    // The unattended mode's override folder; none outside that mode.
    std::optional<std::filesystem::path> overrides;
    std::filesystem::path gifFolder;
    // Called between pages; false stops the build (停止, 取消).
    std::function<bool()> betweenPages;
    // Reads one picture file; none: core::ReadValidPicture.
    PictureReads::Reader readPicture;
    // The most item pages the build drew that it keeps (DrawnPictures).
    qint64 keptDrawnBytes = kKeptDrawnPictureBytes;
};

class OfflineBuild {
  public:
    enum class State { Building, Done, Failed, Stopped };

    // Checks the screen's fields (CheckScreenFields for a delivery), then
    // refuses a synchronous mode (it has no offline data), then creates the
    // target and writes the screen header. On a refusal nothing is created
    // and `error` holds the reason.
    static std::unique_ptr<OfflineBuild> Start(core::DocumentNode& screenNode,
                                               std::function<OfflineTarget()> makeTarget,
                                               BuildOptions options, std::string& error);
    ~OfflineBuild();
    OfflineBuild(const OfflineBuild&) = delete;
    OfflineBuild& operator=(const OfflineBuild&) = delete;

    ModeClass Mode() const { return mode_; }
    State GetState() const { return state_; }
    const std::string& Error() const { return error_; }
    // What a build that is done still has to say about its file; mostly
    // empty. The caller shows it.
    const std::string& Warning() const { return warning_; }
    encode::SectorSink& Sink() { return *target_.sink; }
    uint32_t Sectors() const { return target_.sink->SectorsWritten(); }
    int Programs() const { return programsCompiled_; }
    // Once Done: the file it made, held open, so a transfer uploads exactly
    // these bytes whatever takes the file's name meanwhile.
    std::shared_ptr<const platform::ReadOnlyFile> BuiltFile() const;
    int Frames() const;
    core::DocumentNode& ScreenNode() { return screenNode_; }

    // Program modes: one program, or the finish after the last. True while
    // more ticks are needed.
    bool Tick();
    // All remaining ticks at once.
    State RunToEnd();

    // The completion after the screen played once.
    State CompletePartition();

    // 停止 or 取消: the partial file is removed. Safe to call from inside a
    // page hook; the build ends at its next step.
    void Stop();

  private:
    OfflineBuild(core::DocumentNode& screenNode, ModeClass mode, OfflineTarget target,
                 BuildOptions options);

    struct WindowPatch {
        uint32_t sector = 0;
        bool clock = false;
        uint32_t dataSectors = 0;
        uint32_t pages = 0;
        encode::ClockBlockTable clocks;
    };
    struct ProgramPatch {
        uint32_t sector = 0;
        encode::ProgramDescriptor descriptor;
        std::vector<WindowPatch> windows;
    };

    core::Scrn& Screen() { return *screenNode_.Screen(); }
    void RecordPatches(const core::DocumentNode& programNode);
    bool FinishProgramFile();
    void TakeWarning();
    State Fail(const std::string& message);
    State End(State state);
    void ReleaseFrameAppend();

    core::DocumentNode& screenNode_;
    ModeClass mode_;
    OfflineTarget target_;
    BuildOptions options_;
    PictureReads pictureReads_;
    DrawnPictures drawnPictures_;
    encode::OfflineDataFile file_;
    std::vector<core::NodeId> programs_;  // as the build started
    size_t next_ = 0;
    int programsCompiled_ = 0;
    int frames_ = 0;  // frames appended, once the append target is released
    std::vector<ProgramPatch> patches_;
    State state_ = State::Building;
    bool stopRequested_ = false;
    std::string error_;
    std::string warning_;
};

}  // namespace compile
