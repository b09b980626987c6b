/*
 * Builds the offline data file for one screen, from the refusal checks to the final commit. Start
 * checks the screen and calls the caller's target factory. It then writes the header. The
 * constructor records the screen's program ids, announces every picture use and, for partition
 * modes, makes the sink the global frame-append target. Program modes then advance through Tick,
 * which compiles one program and records its descriptor and window patches; FinishProgramFile
 * writes those patches and commits. Partition modes finish in CompletePartition after the screen
 * has played. End is the single exit: it releases the append target and abandons the target unless
 * the state is Done.
 */
#include "compile/offline_build.h"

#include "compile/compile_program.h"
#include "compile/globals.h"
#include "compile/screen_check.h"
#include "core/globals.h"
#include "core/project_document.h"
#include "encode/offline_file_sink.h"
#include "encode/offline_records.h"
#include "platform/quoted_input.h"
#include "render/item_pages.h"

namespace compile {

namespace {

// Every picture item's file, once for each item that shows it, so that a
// file several items show is read once and let go after its last item.
void AnnouncePictures(const core::DocumentNode& screenNode, PictureReads& reads) {
    // Walks screen, programs, windows, items. A window with no record or no Tuw items adds
    // nothing. Expect runs once per item, so a file shown by two items gets two announced uses.
    for (const auto& program : screenNode.Children())
        for (const auto& window : program->Children())
            if (const auto* items =
                    window->Window() ? window->Window()->Items<core::Tuw>() : nullptr)
                for (const auto& item : items->Items())
                    if (render::IsPictureType(item->type)) reads.Expect(item->FileN);
}

}  // namespace

// Used by CheckScreenFields when ModeClassOf returns Unknown.
std::string UnknownModeMessage(const core::Scrn& screen) {
    return "显示屏" + platform::QuotedInput(screen.Name) + "的模式：" +
           platform::QuotedInput(screen.MS) + "不是可用的模式";
}

// Matching is by exact string. Any other spelling, including one with extra spaces, is Unknown and
// is refused by CheckScreenFields.
ModeClass ModeClassOf(const std::string& mode) {
    if (mode == "脱机+单色" || mode == "脱机+双色") return ModeClass::Program;
    if (mode == "脱机+单色(任意分区)" || mode == "脱机+双色(任意分区)") return ModeClass::Partition;
    if (mode == "同步+单色" || mode == "同步+双色" || mode == "同步+单色(桌面)" ||
        mode == "同步+双色(桌面)")
        return ModeClass::Synchronous;
    return ModeClass::Unknown;
}

// The lambdas capture the raw pointer, not the owning pointer. They stay valid only while
// target.sink still owns the FileSectorSink, so they must not outlive the OfflineTarget or the
// build holding it.
OfflineTarget FileTarget(const std::filesystem::path& path) {
    auto sink = std::make_unique<encode::FileSectorSink>(path.string());
    encode::FileSectorSink* file = sink.get();
    OfflineTarget target;
    target.sink = std::move(sink);
    target.commit = [file] { return file->Commit(); };
    target.abandon = [file] { file->Abandon(); };
    target.takeWarning = [file] { return file->TakeWarning(); };
    target.built = [file] { return file->Built(); };
    return target;
}

// Refusals come in a fixed order: fields, then synchronous mode, then header. makeTarget is called
// only after all three pass, so a refused screen never creates a file.
std::unique_ptr<OfflineBuild> OfflineBuild::Start(core::DocumentNode& screenNode,
                                                  std::function<OfflineTarget()> makeTarget,
                                                  BuildOptions options, std::string& error) {
    const core::Scrn* screen = screenNode.Screen();
    if (screen == nullptr) {
        error = "没有显示屏";
        return nullptr;
    }
    // What neither a play nor the card can take is refused as every other
    // path refuses it, before anything is created; that a synchronous screen
    // has no offline data is said only of a screen nothing else is wrong with.
    if (auto checked = CheckScreenFields(*screen, CheckFor::Delivery); !checked.ok()) {
        error = checked.failure().message;
        return nullptr;
    }
    // CheckScreenFields has already refused Unknown, so the mode here is Program, Partition or
    // Synchronous.
    const ModeClass mode = ModeClassOf(screen->MS);
    if (mode == ModeClass::Synchronous) {
        error = kSynchronousModeMessage;
        return nullptr;
    }
    // The header is computed before the target exists, so its failure still creates nothing.
    const auto header = encode::ScreenHeaderOf(*screen);
    if (!header.ok()) {
        error = header.failure().message;
        return nullptr;
    }
    OfflineTarget target = makeTarget();
    // No build exists yet to abandon through End, so a sink that failed on creation is abandoned
    // directly here.
    if (target.sink->Failed()) {
        error = target.sink->Error();
        if (target.abandon) target.abandon();
        return nullptr;
    }
    std::unique_ptr<OfflineBuild> build(
        new OfflineBuild(screenNode, mode, std::move(target), std::move(options)));
    // file_ wraps *target_.sink. On failure, End(Failed) releases any append hold the constructor
    // took and abandons the target. The destructor then sees Failed and does nothing more.
    if (!build->file_.WriteHeader(header.value())) {
        error = build->Sink().Error();
        build->End(State::Failed);
        return nullptr;
    }
    return build;
}

OfflineBuild::OfflineBuild(core::DocumentNode& screenNode, ModeClass mode, OfflineTarget target,
                           BuildOptions options)
    : screenNode_(screenNode),
      mode_(mode),
      target_(std::move(target)),
      options_(std::move(options)),
      pictureReads_(options_.readPicture),
      drawnPictures_(options_.keptDrawnBytes),
      file_(*target_.sink) {
    // Only ids are stored. Tick looks each one up again, so a program deleted or moved under
    // another screen during the build is skipped.
    for (const auto& child : screenNode.Children()) programs_.push_back(child->Id());
    // Only program mode reads pictures through pictureReads_. Announcing every use first lets Read
    // drop a picture at its last use.
    if (mode_ == ModeClass::Program) AnnouncePictures(screenNode, pictureReads_);
    // Reset here. Tick then raises it by one per program, including the program being compiled.
    Screen().programCount = 0;
    // The callback mirrors each sector count into core::SectorsWritten. The next line seeds that
    // value with the sectors the header has already written.
    target_.sink->SetProgress(
        [](uint32_t sectors) { core::SectorsWritten = static_cast<int32_t>(sectors); });
    core::SectorsWritten = static_cast<int32_t>(target_.sink->SectorsWritten());
    if (mode_ == ModeClass::Partition) {
        // The frame encoder appends the played frames to this file, and only
        // while the build holds it.
        FrameAppendSink = target_.sink.get();
        // Frames() reports this counter while the sink stays the append target.
        FramesAppended = 0;
    }
}

// Null unless the state is Done and the target supplies a built function. Failed, Stopped and
// still-running builds give nothing.
std::shared_ptr<const platform::ReadOnlyFile> OfflineBuild::BuiltFile() const {
    if (state_ != State::Done || !target_.built) return nullptr;
    return target_.built();
}

// While the build still holds the global append target, this is the live counter. Once released,
// it is the copy frames_ saved then.
int OfflineBuild::Frames() const {
    return FrameAppendSink == target_.sink.get() ? FramesAppended : frames_;
}

// Guarded so a build never clears an append target another build holds. The count is saved before
// the target is detached.
void OfflineBuild::ReleaseFrameAppend() {
    if (FrameAppendSink != target_.sink.get()) return;
    frames_ = FramesAppended;
    FrameAppendSink = nullptr;
}

// Destroying a build that is still running counts as a stop: the append target is released and the
// partial file abandoned.
OfflineBuild::~OfflineBuild() {
    if (state_ == State::Building) End(State::Stopped);
}

// Only sets a flag. Tick, the between-pages hook and CompletePartition check it at their next
// step.
void OfflineBuild::Stop() {
    stopRequested_ = true;
}

// Every way out of Building passes through here. abandon runs for Failed and Stopped, never for
// Done. Done is reached only after commit has succeeded.
OfflineBuild::State OfflineBuild::End(State state) {
    ReleaseFrameAppend();
    state_ = state;
    if (state != State::Done && target_.abandon) target_.abandon();
    return state_;
}

OfflineBuild::State OfflineBuild::Fail(const std::string& message) {
    // A failure while a stop is requested, or one carrying kStoppedMessage, ends as Stopped and
    // leaves error_ empty.
    if (stopRequested_ || message == kStoppedMessage) return End(State::Stopped);
    error_ = message;
    return End(State::Failed);
}

bool OfflineBuild::Tick() {
    // False ends the caller's loop. Partition builds and builds that have already ended return
    // false without doing anything.
    if (state_ != State::Building || mode_ != ModeClass::Program) return false;
    if (stopRequested_) {
        End(State::Stopped);
        return false;
    }
    // The next program that still exists (editing is locked during a build,
    // but a program deleted meanwhile is simply left out).
    core::DocumentNode* program = nullptr;
    // next_ moves past every id it tries, including skipped ones, so each id is tried at most
    // once. With programs_ {A, B, C} and B deleted: tick 1 compiles A; tick 2 skips B and compiles
    // C; tick 3 finds nothing and finishes.
    while (next_ < programs_.size() && program == nullptr) {
        core::DocumentNode* node = screenNode_.Tree().Find(programs_[next_++]);
        if (node != nullptr && node->Program() != nullptr && node->Parent() == &screenNode_)
            program = node;
    }
    // Nothing left to compile. FinishProgramFile either commits, after which the state becomes
    // Done, or has already ended the build as Failed or Stopped.
    if (program == nullptr) {
        if (!FinishProgramFile()) return false;
        End(State::Done);
        return false;
    }
    core::ProgramDocument().SetPlayProgramNode(program);
    ++programsCompiled_;
    Screen().programCount = programsCompiled_;
    const CompileSetup setup{Screen(),
                             Sink(),
                             options_.hooks,
                             pictureReads_,
                             drawnPictures_,
                             options_.overrides,
                             options_.gifFolder,
                             [this] {
                                 // Returning false makes CompileProgram fail. Its failure then
                                 // reaches Fail, which reports Stopped when stopRequested_ is set
                                 // or the message is kStoppedMessage, and Failed otherwise.
                                 if (stopRequested_) return false;
                                 if (options_.betweenPages && !options_.betweenPages())
                                     return false;
                                 return !stopRequested_;  // 停止 heard meanwhile
                             }};
    if (auto compiled = CompileProgram(*program, setup); !compiled.ok()) {
        Fail(compiled.failure().message);
        return false;
    }
    // Patches are recorded right after the compile, so they hold the sector spans and page counts
    // the program had at that moment.
    RecordPatches(*program);
    core::ProgramDocument().SetPlayProgramNode(nullptr);
    return true;
}

OfflineBuild::State OfflineBuild::RunToEnd() {
    while (Tick()) {
    }
    return state_;
}

// Sector spans come from the tree's PlayStore, which the compile has just filled. Every window
// gets its own WindowPatch, but only the first four windows' first sectors reach the descriptor.
// With six windows, windowSectors holds windows 0-3 and patch.windows has six entries.
void OfflineBuild::RecordPatches(const core::DocumentNode& programNode) {
    const core::Prgrm& program = *programNode.Program();
    const core::PlayStore& play = programNode.Tree().Play();
    const core::SectorSpan programSectors = play.SectorsOf(program);
    ProgramPatch patch;
    patch.sector = static_cast<uint32_t>(programSectors.firstSector);
    std::array<uint32_t, 4> windowSectors{};
    for (size_t i = 0; i < programNode.ChildCount(); ++i) {
        const core::Neir& window = *programNode.Child(i).Window();
        const core::SectorSpan sectors = play.SectorsOf(window);
        if (i < windowSectors.size()) windowSectors[i] = static_cast<uint32_t>(sectors.firstSector);
        WindowPatch w;
        w.sector = static_cast<uint32_t>(sectors.firstSector);
        // A clock window is patched with a clock table instead of counts. The table is placed at
        // the card sector just after the window's first sector. A window with no clock layout uses
        // a default-constructed ClockLayout.
        if (window.Kind() == core::WindowKind::DateTime) {
            w.clock = true;
            const core::ClockLayout layout =
                window.clockLayout ? *window.clockLayout : core::ClockLayout{};
            w.clocks = encode::ClockBlockTableOf(layout,
                                                 encode::OfflineDataFile::CardSector(w.sector + 1));
        } else {
            w.dataSectors = static_cast<uint32_t>(sectors.sectorCount);
            w.pages = static_cast<uint32_t>(window.pageCount);
        }
        patch.windows.push_back(w);
    }
    patch.descriptor =
        encode::ProgramDescriptorOf(program, programSectors, Screen().Type, windowSectors);
    patches_.push_back(std::move(patch));
}

void OfflineBuild::TakeWarning() {
    if (target_.takeWarning) warning_ = target_.takeWarning().Take();
}

// The header is finished first, then each descriptor and window patch is written. The && chain
// stops writing at the first failure, and commit runs only when every write succeeded. The error
// text is the sink's own if it failed, and the generic write failure otherwise.
bool OfflineBuild::FinishProgramFile() {
    bool ok =
        encode::FinishProgramModeHeader(file_, Screen(), static_cast<uint32_t>(programsCompiled_));
    for (const ProgramPatch& p : patches_) {
        ok = ok && file_.PatchProgramDescriptor(p.sector, p.descriptor);
        for (const WindowPatch& w : p.windows)
            ok = ok && (w.clock ? file_.PatchWindowClockTable(w.sector, w.clocks)
                                : file_.PatchWindowCounts(w.sector, w.dataSectors, w.pages));
    }
    if (!ok || !target_.commit()) {
        Fail(Sink().Failed() ? Sink().Error() : std::string(encode::kWriteFailedMessage));
        return false;
    }
    // Collected only after a successful commit.
    TakeWarning();
    return true;
}

// Called once after the screen has played. In any other mode or state it returns the current state
// unchanged.
OfflineBuild::State OfflineBuild::CompletePartition() {
    if (state_ != State::Building || mode_ != ModeClass::Partition) return state_;
    if (stopRequested_) return End(State::Stopped);
    // The append target is freed before anything more is written, which fixes Frames() at the
    // played count.
    ReleaseFrameAppend();
    // Write failures during play went through this same sink, so they surface here.
    if (Sink().Failed()) return Fail(Sink().Error());
    // The clock blocks start where the played frames end. This position reaches the header as a
    // card sector.
    const uint32_t clockStart = Sink().SectorsWritten();
    core::ClockLayout layout;
    // Without the hook, layout stays default-constructed and the header is written with it.
    if (options_.hooks.compileScreenClockWindows)
        if (auto compiled =
                options_.hooks.compileScreenClockWindows(Screen(), screenNode_, layout, Sink());
            !compiled.ok())
            return Fail(compiled.failure().message);
    // Copies three layout fields into the global current layout, when one exists.
    if (core::CurrentClockLayout) {
        core::CurrentClockLayout->sectorsTotal = layout.sectorsTotal;
        core::CurrentClockLayout->blockSectors = layout.blockSectors;
        core::CurrentClockLayout->partFlags = layout.partFlags;
    }
    if (!encode::FinishPartitionHeader(file_, Screen(), layout,
                                       encode::OfflineDataFile::CardSector(clockStart)))
        return Fail(Sink().Failed() ? Sink().Error() : std::string(encode::kWriteFailedMessage));
    // The sector count is widened to 64 bits before multiplying, so a large file does not overflow
    // 32 bits.
    const uint64_t bytes = uint64_t{Sink().SectorsWritten()} * encode::kSectorSize;
    // fits is empty when sd_size is not a number, and false when the file is too large. Both cases
    // end as Stopped with error_ set, so the file is abandoned.
    const auto fits = encode::FitsCardStorage(Screen().sd_size, bytes);
    if (!fits) {
        error_ = std::string(kStorageSizeMessage) + Screen().sd_size;
        return End(State::Stopped);
    }
    if (!*fits) {
        error_ = kCapacityMessage;
        return End(State::Stopped);
    }
    // Commit comes after the capacity check, so an oversize file never gets its final name.
    if (!target_.commit())
        return Fail(Sink().Failed() ? Sink().Error() : std::string(encode::kWriteFailedMessage));
    TakeWarning();
    return End(State::Done);
}

}  // namespace compile
