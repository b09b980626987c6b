/*
 * Compiles one program of the project into the sector sink: first a border run, then each window's
 * descriptor followed by its pages. ProgramCompiler ties the program node to the tree's picture
 * store and play store. It keeps one screen-sized working bitmap that every page is painted into,
 * and serialises pages through a context that shares the plane buffers and row masks. Each window
 * kind goes down its own path; the renderers come from setup hooks. When overrides are set up,
 * override files replace a window's picture or text for this build only. A failing step returns
 * its message at once and the rest is not written.
 */
#include "compile/compile_program.h"

#include <memory>
#include <utility>

#include "compile/globals.h"
#include "compile/page_pictures.h"
#include "compile/unattended_override.h"
#include "core/border_styles.h"
#include "core/globals.h"
#include "core/picture_store.h"
#include "core/project_document.h"
#include "encode/border_data.h"
#include "encode/code_tables.h"
#include "encode/offline_layout.h"
#include "encode/offline_records.h"
#include "encode/serialize_by_effect.h"
#include "encode/window_frame.h"
#include "platform/quoted_input.h"
#include "render/current_pictures.h"
#include "render/drawn_source.h"
#include "render/gif_frames.h"
#include "render/single_line_renderer.h"
#include "render/window_values.h"

namespace compile {
namespace {

// Lives for one CompileProgram call: it is constructed, run once, and then dropped.
class ProgramCompiler {
  public:
    ProgramCompiler(core::DocumentNode& programNode, const CompileSetup& setup)
        : node_(programNode),
          pictures_(programNode.Tree().Pictures()),
          play_(programNode.Tree().Play()),
          program_(*programNode.Program()),
          setup_(setup),
          working_(setup.screen.w, setup.screen.h),
          context_{setup.screen, setup.sink, WindowRowMasks, planes_} {}

    core::Result<void> Run() {
        core::SectorSpan& sectors = play_.Sectors(program_);
        // The program's span starts where the sink stands now; if a later step fails, the count
        // stays 0.
        sectors.firstSector = static_cast<int32_t>(Sink().SectorsWritten());
        sectors.sectorCount = 0;
        if (auto error = WriteProgramRun(); !error.ok()) return error;
        for (const auto& child : node_.Children()) {
            if (auto error = CompileWindow(*child); !error.ok()) return error;
        }
        // The count covers the border run and every window's descriptor and pages.
        sectors.sectorCount = static_cast<int32_t>(Sink().SectorsWritten()) - sectors.firstSector;
        return SinkError();
    }

  private:
    encode::SectorSink& Sink() { return setup_.sink; }
    const core::Scrn& Screen() const { return setup_.screen; }

    core::Result<void> SinkError() const {
        // The sink keeps its failure, so each append is followed by this check.
        if (setup_.sink.Failed()) return core::Failure{setup_.sink.Error()};
        return core::Done();
    }

    core::Result<void> Append(const encode::Sector& sector) {
        Sink().Append(sector);
        return SinkError();
    }

    core::Result<void> WriteProgramRun() {
        // A style the model lacks builds as "无": one empty sector.
        if (core::BorderIsBuilt(program_, Screen().Type)) {
            // When the encoder fails, the sink's own message is preferred over the encoding
            // message.
            if (!encode::WriteBorderData(program_, Screen(), Sink()))
                return setup_.sink.Failed()
                           ? SinkError()
                           : core::Failure{"节目" + platform::QuotedInput(program_.Name) +
                                           "的边框数据无法编码"};
            return SinkError();
        }
        // When no border is built, one empty sector still takes the border run's place.
        return Append(encode::Sector{});
    }

    std::optional<std::filesystem::path> Override(const core::Neir& window,
                                                  const char* extension) const {
        if (!setup_.overrides) return std::nullopt;
        auto path =
            OverridePath(*setup_.overrides, Screen().Name, program_.Name, window.Name, extension);
        // A missing path, or one that is not a regular file, means no override, never an error.
        if (!path || !std::filesystem::is_regular_file(*path)) return std::nullopt;
        return path;
    }

    // The override picture of a window when one is there; an error when it is
    // there and cannot be read.
    core::Result<void> LoadOverride(const core::Neir& window,
                                    std::optional<platform::Bitmap>& picture) {
        // Cleared first, so a picture from an earlier window is never used for this one.
        picture.reset();
        const auto path = Override(window, ".bmp");
        if (!path) return core::Done();
        const auto read = setup_.pictureReads.Read(path->string());
        if (!read.ok())
            return core::Failure{render::CannotDrawMessage(window, read.failure().message)};
        picture.emplace(read.value());
        return core::Done();
    }

    void BlackWorking() { working_.Fill(0x000000); }

    core::Result<void> Serialize(int effect, const platform::Bitmap& page,
                                 const core::Neir& window) {
        const auto result = encode::SerializeByEffect(effect, page, window, context_);
        // The sink's failure is checked before the serialiser's result, so a sink message wins
        // when both failed.
        if (auto error = SinkError(); !error.ok()) return error;
        if (!result.ok()) return result.failure();
        return core::Done();
    }

    // How a page gets the window's outline: around the whole source (a strip,
    // a static page), already drawn so (a strip framed once for all its
    // pages), or around the window's rectangle.
    enum class Outline { AroundSource, InSource, AroundWindow };

    // Writes the page header, then the page: `source`'s (sx, sy) cut into the
    // window's rectangle, with its outline, serialised by the header's effect.
    core::Result<void> WritePage(core::Neir& window, const encode::PageHeader& header,
                                 const platform::Bitmap& source, int sx, int sy, Outline outline) {
        if (auto error = Append(encode::PageHeaderSector(header)); !error.ok()) return error;
        // Taken after the page header is appended, so the window's count leaves the header sector
        // out.
        const auto before = Sink().SectorsWritten();
        // Every page starts from a black screen-sized bitmap; only the window's rectangle is then
        // copied in.
        BlackWorking();
        if (outline == Outline::AroundSource) {
            // Painted on a copy, never on the record's picture.
            CopyArea(Framed(window, source), sx, sy, window.w, window.h, working_, window.x,
                     window.y);
        } else {
            CopyArea(source, sx, sy, window.w, window.h, working_, window.x, window.y);
            if (outline == Outline::AroundWindow)
                encode::PaintWindowPictureFrameAt(window.Biank, window.BiankColor, window.x,
                                                  window.y, window.w, window.h, working_);
        }
        if (auto error = Serialize(header.effect, working_, window); !error.ok()) return error;
        SectorsWrittenSince(window, before);
        return PageDone();
    }

    // A copy of `source` with the window's outline around the whole of it.
    static platform::Bitmap Framed(const core::Neir& window, const platform::Bitmap& source) {
        platform::Bitmap framed = source;
        encode::PaintWindowBitmapBorder(window, framed);
        return framed;
    }

    // The window's sector count: what its last page wrote.
    void SectorsWrittenSince(const core::Neir& window, uint32_t before) {
        play_.Sectors(window).sectorCount = static_cast<int32_t>(Sink().SectorsWritten() - before);
    }

    core::Result<void> PageDone() const {
        // A between-pages callback that returns false stops the build with kStoppedMessage.
        if (setup_.betweenPages && !setup_.betweenPages()) return core::Failure{kStoppedMessage};
        return core::Done();
    }

    core::Result<void> CompileWindow(core::DocumentNode& windowNode) {
        core::Neir& window = *windowNode.Window();
        // A stay that is no number stops the build: the card must not get 0.
        if (auto checked = render::CheckWindowValues(window); !checked.ok()) return checked;
        if (window.IsDynamicData()) {
            // The descriptor carries the strip's width: render it first.
            if (auto error = CurrentStrip(window); !error.ok()) return error;
        }
        // The window's span starts at its descriptor and its page count restarts at 0; the kind
        // paths add to both.
        play_.Sectors(window) = {static_cast<int32_t>(Sink().SectorsWritten()), 0};
        window.pageCount = 0;
        const encode::WindowDescriptor descriptor =
            encode::WindowDescriptorOf(Screen(), window, pictures_);
        // The descriptor's row masks are stored globally before anything else is written, so the
        // serialisation context reads this window's masks.
        WindowRowMasks.Store(descriptor.rowMasks.data(), descriptor.rowMasks.size());
        if (auto error = Append(encode::WindowDescriptorSector(descriptor)); !error.ok())
            return error;

        // The play window node is set before the kind paths run.
        core::ProgramDocument().SetPlayWindowNode(&windowNode);
        core::Result<void> error;
        switch (window.Kind()) {
            case core::WindowKind::DateTime:
                error = CompileClock(window);
                break;
            case core::WindowKind::SingleLineText:
                error =
                    window.IsDynamicData() ? CompileDynamicData(window) : CompileSingleLine(window);
                break;
            case core::WindowKind::PictureText:
                error = CompileItems<core::Tuw>(window);
                break;
            case core::WindowKind::Text:
                error = CompileItems<core::Wenb>(window);
                break;
            case core::WindowKind::Table:
                error = CompileItems<core::Biaog>(window);
                break;
            case core::WindowKind::StaticText:
                error = CompileStaticText(window);
                break;
            case core::WindowKind::Animation:
                error = CompileAnimation(window);
                break;
            default:
                break;  // a countdown and any other kind: the descriptor alone
        }
        return error;
    }

    // The content's picture as the record holds it now: the one in the store
    // when it was drawn from the record as it reads (`source`), else drawn
    // again; a record with nothing to draw has no picture. A window that
    // cannot be drawn stops the build with its name and the reason, never
    // with the picture drawn before.
    template <class Content, class Draw>
    core::Result<void> CurrentPicture(core::Neir& window, const Content& content,
                                      std::string source, bool nothingToDraw, const Draw& draw) {
        // When the store's picture was drawn from the same source text, it is current and is not
        // drawn again.
        if (pictures_.IsDrawnFrom(content, source)) return core::Done();
        // A record with nothing to draw gets an empty picture, even when no draw hook is set.
        if (nothingToDraw) pictures_.Picture(content) = platform::Bitmap();
        if (draw)
            if (auto error = draw(pictures_, window); !error.ok())
                return core::Failure{render::CannotDrawMessage(window, error.failure().message)};
        // The source is recorded only after a successful draw, so a failed draw is tried again
        // next time.
        pictures_.SetDrawnFrom(content, std::move(source));
        return core::Done();
    }

    core::Result<void> CurrentStrip(core::Neir& window) {
        const auto* text = window.Content<core::DHWenb>();
        if (text == nullptr) return core::Done();
        return CurrentPicture(window, *text, render::SingleLineSource(window),
                              render::SingleLineText(*text).empty(), setup_.hooks.renderStrip);
    }

    core::Result<void> CompileClock(core::Neir& window) {
        // A fresh layout for each compile, so no rectangles from an earlier build remain.
        window.clockLayout = std::make_unique<core::ClockLayout>();
        if (setup_.hooks.renderClock)
            if (auto error = setup_.hooks.renderClock(pictures_, window, *window.clockLayout);
                !error.ok())
                return error;
        // The shared layout, when there is one, gets a copy of this window's layout.
        if (core::CurrentClockLayout) *core::CurrentClockLayout = *window.clockLayout;
        const core::Shiz* clock = window.Content<core::Shiz>();
        const platform::Bitmap none;
        // Without a clock compiler hook, the window has only its descriptor.
        if (!setup_.hooks.compileClockWindow) return core::Done();
        if (auto error =
                setup_.hooks.compileClockWindow(Screen(), window, *window.clockLayout,
                                                clock ? pictures_.Picture(*clock) : none, Sink());
            !error.ok())
            return error;
        return SinkError();
    }

    core::Result<void> CompileDynamicData(core::Neir& window) {
        auto* text = window.Content<core::DHWenb>();
        if (text == nullptr) return core::Done();
        const platform::Bitmap& strip = pictures_.Picture(*text);
        const int stripWidth = strip.Width();
        // Whole window widths only: a 200-pixel strip in a 64-wide window gives 3 pages and
        // lastPage 2; a window of width 0 gives 0 pages.
        const int pages = window.w > 0 ? stripWidth / window.w : 0;
        text->lastPage = pages > 0 ? pages - 1 : 0;
        window.pageCount = pages;
        if (strip.IsEmpty()) return core::Done();
        const auto before = Sink().SectorsWritten();
        // The picture is as wide as the strip behind the window's left edge.
        platform::Bitmap wide(stripWidth + window.x, Screen().h);
        platform::Bitmap framed = strip;
        framed.MakeTrueColour();  // read by rows below
        encode::PaintWindowBitmapBorder(window, framed);
        CopyArea(framed, 0, 0, stripWidth, window.h, wide, window.x, window.y);
        // The whole strip is serialised once, with effect 0, rather than page by page.
        if (auto error = Serialize(0, wide, window); !error.ok()) return error;
        SectorsWrittenSince(window, before);
        return PageDone();
    }

    // The strip of a single-line window drawn from an override text. It is
    // drawn for a copy of the window, in a store of the copy's own, so the
    // document's record and pictures stay as they are whatever the renderer
    // does: the override is the build's, never the project's.
    core::Result<void> RenderOverrideStrip(const core::Neir& window,
                                           const std::filesystem::path& path,
                                           platform::Bitmap& strip, uint16_t& tailWidth) {
        const auto override = ReadOverrideText(path);
        if (!override)
            return core::Failure{render::CannotDrawMessage(window, UnreadableFileMessage(path))};
        core::Neir copy = core::CopyOfWindow(window);
        core::DHWenb* text = copy.Content<core::DHWenb>();
        // A copy without single-line content leaves the strip empty, which gives the window no
        // pages.
        if (text == nullptr) return core::Done();
        text->stream = *override;
        core::PictureStore pictures;
        if (setup_.hooks.renderStrip)
            if (auto error = setup_.hooks.renderStrip(pictures, copy); !error.ok()) return error;
        strip = std::move(pictures.Picture(*text));
        // The tail width comes from the copy, so the page header matches the override's strip.
        tailWidth = text->tailWidth;
        return core::Done();
    }

    core::Result<void> CompileSingleLine(core::Neir& window) {
        auto* text = window.Content<core::DHWenb>();
        if (text == nullptr) return core::Done();
        if (auto error = CurrentStrip(window); !error.ok()) return error;
        platform::Bitmap strip;
        uint16_t tailWidth = text->tailWidth;
        bool overridden = false;
        // A text override takes precedence; the picture override is tried only when there is no
        // .txt file.
        if (const auto txt = Override(window, ".txt")) {
            if (auto error = RenderOverrideStrip(window, *txt, strip, tailWidth); !error.ok())
                return error;
            overridden = true;
        } else {
            std::optional<platform::Bitmap> picture;
            if (auto error = LoadOverride(window, picture); !error.ok()) return error;
            if (picture) {
                strip = std::move(*picture);
                overridden = true;
            }
        }
        const platform::Bitmap& source = overridden ? strip : pictures_.Picture(*text);
        // Pages are whole window widths of the chosen source; columns left over after the last
        // whole width are not written.
        const int pages = window.w > 0 ? source.Width() / window.w : 0;
        window.pageCount = pages;
        core::ItemPlay& state = play_.Item(*text);
        state.page = 0;
        const auto header =
            encode::ItemPageHeader(text->bj, text->tj, text->sd, text->tl, tailWidth);
        for (int p = 0; p < pages; ++p) {
            const platform::Bitmap page = FramedStripPage(window, source, p);
            if (auto error = WritePage(window, header, page, 0, 0, Outline::InSource); !error.ok())
                return error;
            // state.page counts the pages written so far.
            state.page = static_cast<uint32_t>(p + 1);
        }
        return core::Done();
    }

    // Page `p` of a strip, window-wide, with the part of the outline around
    // the whole strip that falls on it: the strip itself is never copied
    // whole, nor widened to 24 bits.
    static platform::Bitmap FramedStripPage(const core::Neir& window, const platform::Bitmap& strip,
                                            int p) {
        const int left = p * window.w;
        platform::Bitmap page(window.w, strip.Height());
        platform::CopyPixels(page, {0, 0, window.w, strip.Height()}, strip,
                             {left, 0, left + window.w, strip.Height()});
        // The outline is painted as if around the whole strip, shifted by this page's left edge:
        // for p 2 in a 64-wide window it starts at x -128, so only the columns that fall on this
        // page land.
        encode::PaintWindowPictureFrameAt(window.Biank, window.BiankColor, -left, 0, strip.Width(),
                                          strip.Height(), page);
        return page;
    }

    core::Result<void> CompileStaticText(core::Neir& window) {
        auto* text = window.Content<core::JZWenb>();
        if (text == nullptr) return core::Done();
        if (auto error = CurrentPicture(window, *text, render::StaticTextSource(window),
                                        text->stream.empty(), setup_.hooks.renderStaticText);
            !error.ok())
            return error;
        std::optional<platform::Bitmap> picture;
        if (auto error = LoadOverride(window, picture); !error.ok()) return error;
        // A static text window always has exactly one page, whether or not an override picture
        // replaces it.
        window.pageCount = 1;
        return WritePage(window, encode::StaticTextPageHeader(text->bj),
                         picture ? *picture : pictures_.Picture(*text), 0, 0,
                         Outline::AroundSource);
    }

    core::Result<void> Prepare(core::Neir& window, core::Tuw& item) {
        // The Prepare overloads are chosen by item type in CompileItems; without a hook, the item
        // is compiled from the picture already in the store.
        return setup_.hooks.prepareTuw
                   ? setup_.hooks.prepareTuw(pictures_, window, item, setup_.pictureReads)
                   : core::Done();
    }
    core::Result<void> Prepare(core::Neir& window, core::Wenb& item) {
        return setup_.hooks.prepareWenb ? setup_.hooks.prepareWenb(pictures_, window, item)
                                        : core::Done();
    }
    core::Result<void> Prepare(core::Neir& window, core::Biaog& item) {
        // Drawn from its document as it is now: the pages the editor drew may
        // show a document changed since, or one never saved.
        if (!setup_.hooks.prepareBiaog) return core::Done();
        if (auto drawn = setup_.hooks.prepareBiaog(pictures_, window, item); !drawn.ok())
            return core::Failure{render::CannotDrawMessage(window, drawn.failure().message)};
        return core::Done();
    }

    template <class Item>
    core::Result<void> CompileItems(core::Neir& window) {
        auto* items = window.Items<Item>();
        if (items == nullptr) return core::Done();
        // The window's override picture, read at its first page, covers them all.
        std::optional<platform::Bitmap> picture;
        bool overrideRead = false;
        for (const auto& held : items->Items()) {
            Item& item = *held;
            // Read before Prepare: an item with no picture yet is drawn here and reported once its
            // pages are written.
            const bool drawnHere = pictures_.Picture(item).IsEmpty();
            if (auto error = Prepare(window, item); !error.ok()) return error;
            // Read after Prepare, which may redraw the item; lastPage 2 gives 3 pages.
            const int pages = static_cast<int>(item.lastPage) + 1;
            // Pages add up over all items of the window, from the 0 set in CompileWindow.
            window.pageCount += pages;
            core::ItemPlay& state = play_.Item(item);
            state.page = 0;
            const auto header = encode::ItemPageHeader(item.bj, item.tj, item.sd, item.tl);
            for (int p = 0; p < pages; ++p) {
                if (!overrideRead) {
                    overrideRead = true;
                    // The override is looked up only once a page is about to be written, and once
                    // per window.
                    if (auto error = LoadOverride(window, picture); !error.ok()) return error;
                }
                const platform::Bitmap& source = picture ? *picture : pictures_.Picture(item);
                if (auto error =
                        WritePage(window, header, source, 0, p * window.h, Outline::AroundWindow);
                    !error.ok())
                    return error;
                state.page = static_cast<uint32_t>(p + 1);
            }
            if (drawnHere) setup_.drawnPictures.Written(pictures_.Picture(item));
        }
        return core::Done();
    }

    core::Result<void> CompileAnimation(core::Neir& window) {
        auto* items = window.Items<core::Dongh>();
        if (items == nullptr) return core::Done();
        const Area area{window.x, window.y, window.w, window.h};
        for (const auto& held : items->Items()) {
            core::Dongh& item = *held;
            core::ItemPlay& state = play_.Item(item);
            // The hook fills the item's frame count in its play state; without the hook, the count
            // already held is used.
            if (setup_.hooks.extractGifFrames)
                if (auto error = setup_.hooks.extractGifFrames(window, item, state); !error.ok())
                    return core::Failure{
                        render::CannotDrawMessage(window, error.failure().message)};
            window.pageCount += state.frameCount;
            const auto header = encode::AnimationFramePageHeader(item.tl);
            state.frame = 0;
            for (int f = 0; f < state.frameCount; ++f) {
                if (auto error = Append(encode::PageHeaderSector(header)); !error.ok())
                    return error;
                const auto before = Sink().SectorsWritten();
                const auto path = FramePath(item.bianh, f);
                // A stem FramePath rejects stops the build instead of reading outside the gif
                // folder.
                if (!path)
                    return core::Failure{
                        render::CannotDrawMessage(window, "动画帧文件名无效：" + item.bianh)};
                auto frame = render::ReadGifFrame(*path, item.name);
                if (!frame.ok())
                    return core::Failure{
                        render::CannotDrawMessage(window, frame.failure().message)};
                BlackWorking();
                // Each frame is stretched into the window's rectangle of the black working bitmap,
                // and its colour key is applied there before the outline is drawn.
                StretchInto(frame.value(), working_, area);
                ApplyColourKey(item.gldys, working_, area);
                encode::PaintWindowPictureFrameAt(window.Biank, window.BiankColor, window.x,
                                                  window.y, window.w, window.h, working_);
                if (auto error = Serialize(encode::kAnimationFrameEffect, working_, window);
                    !error.ok())
                    return error;
                SectorsWrittenSince(window, before);
                // The frame count is updated before PageDone, so a stop leaves it at the frames
                // written.
                state.frame = static_cast<uint32_t>(f + 1);
                if (auto error = PageDone(); !error.ok()) return error;
            }
        }
        return core::Done();
    }

    // "gif/<stem>-<f>.bmp"; none for a stem that would leave the folder.
    std::optional<std::filesystem::path> FramePath(const std::string& stem, int frame) const {
        // Rejects empty, "." and any stem with a separator or "..", so a frame file cannot leave
        // the folder.
        if (stem.empty() || stem == "." || stem.find('/') != std::string::npos ||
            stem.find('\\') != std::string::npos || stem.find("..") != std::string::npos)
            return std::nullopt;
        // Stem "a" with frame 3 gives gifFolder/a-3.bmp.
        return setup_.gifFolder / (stem + "-" + std::to_string(frame) + ".bmp");
    }

    core::DocumentNode& node_;
    // The pictures of the program's document, which the renderers fill and the
    // pages are cut from.
    core::PictureStore& pictures_;
    // Holds the sector spans of the program and its windows, and each item's play state.
    core::PlayStore& play_;
    core::Prgrm& program_;
    const CompileSetup& setup_;
    // Screen-sized bitmap that every page is painted into and serialised from.
    platform::Bitmap working_;
    // Declared before context_, which refers to it.
    encode::PagePlaneBuffers planes_;
    encode::SerializeContext context_;
};

}  // namespace

core::Result<void> CompileProgram(core::DocumentNode& programNode, const CompileSetup& setup) {
    // A node without a program writes nothing and succeeds.
    if (programNode.Program() == nullptr) return core::Done();
    return ProgramCompiler(programNode, setup).Run();
}

}  // namespace compile
