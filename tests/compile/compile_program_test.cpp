// The program compiler through the offline build, with fake renderers: what
// each window kind writes, the counts patched in at the end, and that every
// file is sound.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "../support/result_checks.h"
#include "compile/page_pictures.h"
#include "compile/unattended_override.h"
#include "compile_fixture.h"
#include "encode/code_tables.h"
#include "encode/offline_layout.h"
#include "platform/fonts.h"
#include "render/window_renderers.h"

namespace compiletest {
namespace {

// One row per window kind: add builds the window and fakePages sets how many pages each fake
// render draws; the other fields are what the check must read back.
struct KindCase {
    const char* label;
    std::function<void(core::DocumentNode& program, CompileTest& test)> add;
    int fakePages;
    uint32_t pages;    // the window's page count in the file
    bool pageHeaders;  // a page header before each page's data
    uint8_t kindByte;  // descriptor byte 78
};

// GetParam is an index into kKinds.
class KindTest : public CompileTest, public ::testing::WithParamInterface<int> {};

// One picture-text window holding one item whose tj is "左移"; the effect test reads that effect
// back from each page header.
void AddTuw(core::DocumentNode& program, CompileTest& test) {
    auto& window = test.AddWindow(program, core::WindowCommand::PictureText);
    auto item = core::NewTuw("a.bmp");
    item.tj = "左移";
    window.Items<core::Tuw>()->Append(std::move(item));
}

// The text row gives 2 items x 2 pages = 4; the single-line row's "abc" makes a strip three
// windows wide, so one fake page becomes 3 pages; dynamic data has no page headers and kind byte
// 3; countdown has no pages.
const KindCase kKinds[] = {
    {"picture-text, three pages", AddTuw, 3, 3, true, 0},
    {"text, two items of two pages",
     [](core::DocumentNode& program, CompileTest& test) {
         auto& w = test.AddWindow(program, core::WindowCommand::Text);
         w.Items<core::Wenb>()->Append(core::NewWenb());
         w.Items<core::Wenb>()->Append(core::NewWenb());
     },
     2, 4, true, 0},
    {"table",
     [](core::DocumentNode& program, CompileTest& test) {
         auto& w = test.AddWindow(program, core::WindowCommand::Table);
         w.Items<core::Biaog>()->Append(core::NewBiaog("t.biaog"));
     },
     2, 2, true, 0},
    {"single-line text of three pages",
     [](core::DocumentNode& program, CompileTest& test) {
         auto& w = test.AddWindow(program, core::WindowCommand::SingleLineText);
         w.Content<core::DHWenb>()->stream = "abc";
     },
     1, 3, true, 0},
    {"static text",
     [](core::DocumentNode& program, CompileTest& test) {
         test.AddWindow(program, core::WindowCommand::StaticText);
     },
     1, 1, true, 0},
    {"dynamic data: the strip without page headers",
     [](core::DocumentNode& program, CompileTest& test) {
         auto& w = test.AddWindow(program, core::WindowCommand::DynamicData);
         w.Content<core::DHWenb>()->stream = "12";
     },
     1, 2, false, 3},
    {"countdown: the descriptor alone",
     [](core::DocumentNode& program, CompileTest& test) {
         test.AddWindow(program, core::WindowCommand::Countdown);
     },
     1, 0, false, 0},
};

TEST_P(KindTest, WritesTheKindsSectorsAndPatchesItsCounts) {
    const KindCase& c = kKinds[GetParam()];
    SCOPED_TRACE(c.label);
    auto& screen = AddScreen();
    auto& program = AddProgram(screen);
    c.add(program, *this);
    fakes_.pages = c.fakePages;
    const auto result = Build(screen);
    // result.error says why a build failed.
    ASSERT_EQ(result.state, compile::OfflineBuild::State::Done) << result.error;
    const auto check = Check();
    ASSERT_TRUE(check.sound) << check.reason;
    ASSERT_EQ(check.programs.size(), 1u);
    ASSERT_EQ(check.programs[0].windows.size(), 1u);
    const auto& w = check.programs[0].windows[0];
    EXPECT_EQ(w.kind, c.kindByte);
    EXPECT_EQ(w.pages, c.pages);
    const auto bytes = ReadBytes(OutPath());
    const core::Neir& window = *program.Child(0).Window();
    // The sector the check finds for the window is the one the build recorded in the play state.
    EXPECT_EQ(static_cast<uint32_t>(FirstSector(window)), w.sector);
    if (c.pages == 0) {
        EXPECT_EQ(w.sectors, 1u);  // the descriptor
        EXPECT_EQ(w.dataSectors, 0u);
        return;
    }
    // dataSectors is one page's data size; every page of the window takes the same count.
    const uint32_t data = w.dataSectors;
    ASSERT_GT(data, 0u);
    if (!c.pageHeaders) {
        // Without page headers, the descriptor is followed directly by the data sectors.
        EXPECT_EQ(w.sectors, 1 + data);
        return;
    }
    // Each page is one header sector followed by its data, so 3 pages of 2 data sectors give 1 + 3
    // * 3 = 10 sectors.
    EXPECT_EQ(w.sectors, 1 + c.pages * (1 + data));
    for (uint32_t p = 0; p < c.pages; ++p) {
        // Byte offset of page p's header: with the window at sector 10 and data 2, page 1's header
        // is sector 10 + 1 + 1 * 3 = 14, times kSectorSize.
        const size_t header = (w.sector + 1 + p * (1 + data)) * encode::kSectorSize;
        EXPECT_EQ(bytes[header + 1], 1) << "page " << p;
    }
}

// One test per row of kKinds; std::size keeps the range in step with the table.
INSTANTIATE_TEST_SUITE_P(Kinds, KindTest, ::testing::Range(0, static_cast<int>(std::size(kKinds))));

TEST_F(CompileTest, PictureTextPagesCarryTheirEffectAndLeaveTheItemUnframed) {
    auto& screen = AddScreen();
    auto& program = AddProgram(screen);
    AddTuw(program, *this);
    auto& window = *program.Child(0).Window();
    // A frame is set so the test can see that it stays out of the item's stored pages.
    window.Biank = "单线";
    window.BiankColor = "红";
    fakes_.pages = 3;
    ASSERT_EQ(Build(screen).state, compile::OfflineBuild::State::Done);
    const auto bytes = ReadBytes(OutPath());
    const auto check = Check();
    const auto& w = check.programs.at(0).windows.at(0);
    for (uint32_t p = 0; p < 3; ++p)
        EXPECT_EQ(bytes[(w.sector + 1 + p * (1 + w.dataSectors)) * encode::kSectorSize + 2],
                  encode::LookupEffectCode("左移"));
    // The frame went onto the working picture, never into the item's pages.
    const auto& item = *window.Items<core::Tuw>()->First();
    EXPECT_EQ(core::ProgramDocument().Pictures().Picture(item).Image(),
              FakePages(32, 16, 3).Image());
    // After a build of three pages, the item's play page reads 3.
    EXPECT_EQ(core::ProgramDocument().Play().ItemOf(item).page, 3u);
}

// Item pages the build drew where the project held none stay up to a budget;
// past it each goes once its pages are in the file, so a build of many items
// holds one item's pages at a time. Pages the project held (an item the
// editor showed) stay, and the file is the same whatever stays.
TEST_F(CompileTest, PagesTheBuildDrewStayOnlyWithinTheirBudget) {
    auto& screen = AddScreen();
    core::Neir& window = AddWindow(AddProgram(screen), core::WindowCommand::PictureText);
    auto& items = *window.Items<core::Tuw>();
    constexpr size_t kItems = 6;
    for (size_t i = 0; i < kItems; ++i) items.Append(core::NewTuw("a.bmp"));
    fakes_.pages = 2;
    // Lists, for each item in order, whether the document still holds a picture for it.
    const auto keptPages = [&] {
        std::vector<bool> kept;
        for (const auto& item : items.Items())
            kept.push_back(!tree_.Pictures().Picture(*item).IsEmpty());
        return kept;
    };
    ASSERT_EQ(Build(screen).state, compile::OfflineBuild::State::Done);
    const auto whole = ReadBytes(OutPath());
    EXPECT_EQ(keptPages(), std::vector<bool>(kItems, true)) << "within the budget all stay";

    // Empties every item's picture, then gives item 4 pages as the editor would, so the project
    // holds them.
    for (const auto& item : items.Items()) tree_.Pictures().Picture(*item) = platform::Bitmap();
    const core::Tuw& shown = *items.Items()[4];
    tree_.Pictures().Picture(shown) = FakePages(window.w, window.h, 2);
    compile::BuildOptions options = Options();
    // Budget room for exactly two items of two window-sized pages.
    options.keptDrawnBytes = 2 * FakePages(window.w, window.h, 2).Image().sizeInBytes();
    ASSERT_EQ(Build(screen, options).state, compile::OfflineBuild::State::Done);
    // The file matches the first build, in which every item's pages stayed.
    EXPECT_EQ(ReadBytes(OutPath()), whole);
    // Items 0 and 1 fit the budget and stay; items 2, 3 and 5 go once written; item 4 stays
    // because the project held it.
    EXPECT_EQ(keptPages(), (std::vector<bool>{true, true, false, false, true, false}));
}

TEST_F(CompileTest, CompilesThePictureThePreviewRendererFilled) {
    auto& screen = AddScreen();
    core::Neir& window = AddWindow(AddProgram(screen), core::WindowCommand::StaticText);
    core::JZWenb& text = *window.Content<core::JZWenb>();
    text.stream = "AB\r\n";
    // The preview renders the window into the document's pictures.
    ASSERT_TRUE(testsupport::Succeeded(render::RenderStaticTextWindow(window)));
    const platform::Bitmap& drawn = tree_.Pictures().Picture(text);
    // Same width as the window, 32 pixels by default.
    ASSERT_EQ(drawn.Width(), 32);
    int lit = 0;
    for (int y = 0; y < drawn.Height(); ++y)
        for (int x = 0; x < drawn.Width(); ++x) lit += drawn.Pixel(x, y) != drawn.Pixel(31, 15);
    ASSERT_GT(lit, 0) << "the text is drawn";
    ASSERT_EQ(Build(screen).state, compile::OfflineBuild::State::Done);
    EXPECT_EQ(fakes_.renders, 0) << "the compiler takes the picture it finds";
    const auto rendered = ReadBytes(OutPath());

    // The same window with a black picture in the store compiles to other data.
    tree_.Pictures().Picture(text) = platform::Bitmap(32, 16);
    tree_.Pictures().Picture(text).Fill(0);
    ASSERT_EQ(Build(screen).state, compile::OfflineBuild::State::Done);
    EXPECT_NE(ReadBytes(OutPath()), rendered);
}

// A single line's strip stays one bit a pixel through a build, framed page
// by page, and builds the bytes its pixels widened to 24 bits build.
TEST_F(CompileTest, ASingleLineBuildsFromItsTwoColourStripAsFromItsPixelsAt24Bits) {
    // Installed before the real single-line renderer draws the text.
    platform::InstallFontSubstitutions();
    auto& screen = AddScreen();
    core::Neir& window = AddWindow(AddProgram(screen), core::WindowCommand::SingleLineText);
    window.Biank = "双线";
    window.BiankColor = "红";
    core::DHWenb& text = *window.Content<core::DHWenb>();
    text.stream = "LED显示屏 news 0123456789, 今日新闻。";
    text.dax = "12";
    text.yans = "绿";
    text.bj = "黄";
    ASSERT_TRUE(testsupport::Succeeded(render::RenderSingleLineWindow(window)));
    const platform::Bitmap& strip = tree_.Pictures().Picture(text);
    // More than four window widths, so the strip spans several pages.
    ASSERT_GT(strip.Width(), 4 * window.w);
    ASSERT_EQ(Build(screen).state, compile::OfflineBuild::State::Done);
    EXPECT_EQ(fakes_.renders, 0) << "the compiler takes the strip it finds";
    // The stored strip is still one bit per pixel after the build.
    EXPECT_EQ(std::as_const(tree_.Pictures().Picture(text)).Image().depth(), 1);
    const auto built = ReadBytes(OutPath());
    // Page count is the strip's width in whole window widths, so a 200-pixel strip in a 32-wide
    // window gives 6.
    EXPECT_EQ(window.pageCount, strip.Width() / window.w);

    // Widening the same pixels to true colour must leave the output unchanged.
    tree_.Pictures().Picture(text).MakeTrueColour();
    ASSERT_EQ(Build(screen).state, compile::OfflineBuild::State::Done);
    EXPECT_EQ(ReadBytes(OutPath()), built);
}

TEST_F(CompileTest, FramedSinglePagesDifferFromUnframedOnes) {
    // A one-pixel frame must reach the card data on every page.
    const auto build = [&](const std::string& biank) {
        // Clears the tree on each call so each build holds one screen with one program.
        tree_.Clear();
        auto& screen = AddScreen();
        auto& program = AddProgram(screen);
        AddTuw(program, *this);
        program.Child(0).Window()->Biank = biank;
        program.Child(0).Window()->BiankColor = "绿";
        fakes_.pages = 2;
        EXPECT_EQ(Build(screen).state, compile::OfflineBuild::State::Done);
        return ReadBytes(OutPath());
    };
    // The two builds differ only in Biank, so any difference in the bytes comes from the frame.
    EXPECT_NE(build("无"), build("单线"));
}

TEST_F(CompileTest, FifthWindowIsCompiledButNotNamedInTheDescriptor) {
    // 160 pixels wide: room for five 32-wide windows side by side.
    auto& screen = AddScreen("脱机+单色", "QM-D", 160, 32);
    auto& program = AddProgram(screen);
    for (int i = 0; i < 5; ++i) AddWindow(program, core::WindowCommand::StaticText, i * 32, 0);
    ASSERT_EQ(Build(screen).state, compile::OfflineBuild::State::Done);
    const auto check = Check();
    ASSERT_TRUE(check.sound) << check.reason;
    // The program's descriptor names four windows, although five were built.
    EXPECT_EQ(check.programs.at(0).windows.size(), 4u);
    const core::Neir& fifth = *program.Child(4).Window();
    // The fifth window still gets sectors, placed after the fourth's.
    EXPECT_GT(FirstSector(fifth), FirstSector(*program.Child(3).Window()));
    EXPECT_EQ(fifth.pageCount, 1);
    // Its counts are patched like any other window's.
    const auto bytes = ReadBytes(OutPath());
    // FirstSector * 512 is the byte offset of the fifth window's descriptor, whose page count
    // field reads 1.
    EXPECT_EQ(encode::GetU32(bytes, FirstSector(fifth) * 512 + encode::kWindowPagesAt), 1u);
}

TEST_F(CompileTest, BorderRunTakesFourSectorsBeforeTheWindows) {
    auto& screen = AddScreen();
    auto& program = AddProgram(screen);
    // A style with an 8 x 1 rim; the window is placed at (1, 1).
    program.Program()->bk = "顺时针";
    program.Program()->rim_w = 8;
    program.Program()->rim_h = 1;
    AddWindow(program, core::WindowCommand::StaticText, 1, 1, 32, 16);
    ASSERT_EQ(Build(screen).state, compile::OfflineBuild::State::Done);
    const auto check = Check();
    ASSERT_TRUE(check.sound) << check.reason;
    // Four sectors for the border run lie between the program's first sector and the window's.
    EXPECT_EQ(FirstSector(*program.Child(0).Window()), FirstSector(*program.Program()) + 4);
}

// A style the screen's model does not have is no border: the program builds
// exactly as with "无" (code 0, one empty sector before the windows), whatever
// pattern it holds.
TEST_F(CompileTest, AStyleTheModelLacksBuildsAsNone) {
    const struct {
        const char* model;
        const char* style;
    } cases[] = {
        {"QM-E", "单点顺"}, {"QM-D", "红绿黄闪烁"}, {"QM-B", "顺时针"}, {"QM-E", "单色流水"}};
    for (const auto& c : cases) {
        auto& screen = AddScreen("脱机+单色", c.model);
        auto& program = AddProgram(screen);
        program.Program()->rim_w = 24;
        program.Program()->rim_h = 8;
        // Every rim cell is set, so the pattern would show in the bytes if the style were used.
        program.Program()->rim_data.fill(1);
        AddWindow(program, core::WindowCommand::StaticText);
        ASSERT_EQ(Build(screen).state, compile::OfflineBuild::State::Done) << c.model;
        // Reference bytes, taken before bk is set.
        const auto none = ReadBytes(OutPath());
        program.Program()->bk = c.style;
        ASSERT_EQ(Build(screen).state, compile::OfflineBuild::State::Done) << c.model;
        EXPECT_EQ(ReadBytes(OutPath()), none) << c.model << " " << c.style;
        // One sector lies between program and window, as with no border.
        EXPECT_EQ(FirstSector(*program.Child(0).Window()), FirstSector(*program.Program()) + 1);
    }
}

TEST_F(CompileTest, SeveralProgramsArePatchedWithTheirCountAndSize) {
    auto& screen = AddScreen();
    for (int i = 0; i < 3; ++i) AddWindow(AddProgram(screen), core::WindowCommand::StaticText);
    const auto result = Build(screen);
    ASSERT_EQ(result.state, compile::OfflineBuild::State::Done);
    EXPECT_EQ(result.programs, 3);
    const auto check = Check();
    ASSERT_TRUE(check.sound) << check.reason;
    EXPECT_EQ(check.programCount, 3u);
    EXPECT_EQ(check.sectors, result.sectors);
    // The global core::SectorsWritten holds the same total the build reports.
    EXPECT_EQ(static_cast<uint32_t>(core::SectorsWritten), result.sectors);
    const auto bytes = ReadBytes(OutPath());
    // The u32 at byte 20 is the sector total plus 3840; 20 sectors would give 3860.
    EXPECT_EQ(encode::GetU32(bytes, 20), result.sectors + 3840);
}

struct AnimationCase {
    int frames;
    const char* key;
};

class AnimationTest : public CompileTest, public ::testing::WithParamInterface<AnimationCase> {};

// The item's gldys takes the case's key, and the fake writes the case's frame count.
TEST_P(AnimationTest, EveryFrameIsAPageWithTheAnimationEffect) {
    auto& screen = AddScreen();
    auto& program = AddProgram(screen);
    auto& window = AddWindow(program, core::WindowCommand::Animation);
    auto item = core::NewDongh("a.gif", "anim");
    item.gldys = GetParam().key;
    window.Items<core::Dongh>()->Append(std::move(item));
    fakes_.frames = GetParam().frames;
    ASSERT_EQ(Build(screen).state, compile::OfflineBuild::State::Done);
    const auto check = Check();
    ASSERT_TRUE(check.sound) << check.reason;
    const auto& w = check.programs.at(0).windows.at(0);
    EXPECT_EQ(w.pages, static_cast<uint32_t>(GetParam().frames));
    const auto bytes = ReadBytes(OutPath());
    // Each frame's page header carries kAnimationFrameEffect at byte 2, whichever key is set.
    for (int f = 0; f < GetParam().frames; ++f)
        EXPECT_EQ(bytes[(w.sector + 1 + f * (1 + w.dataSectors)) * 512 + 2],
                  encode::kAnimationFrameEffect);
}

// Both keys, each with one frame and with four.
INSTANTIATE_TEST_SUITE_P(Frames, AnimationTest,
                         ::testing::Values(AnimationCase{1, "白色"}, AnimationCase{4, "白色"},
                                           AnimationCase{1, "黑色"}, AnimationCase{4, "黑色"}));

TEST_F(CompileTest, ColourKeysTurnTheirBackgroundAndLeaveOtherPixels) {
    struct Case {
        const char* key;
        uint32_t before;
        uint32_t after;
    };
    // With "白色", 0x808080 turns to 0 but 0x7F8080 stays; with "黑色", 0x808080 turns to 0xFFFFFF but
    // 0x810000 stays; "无" changes nothing.
    const Case cases[] = {
        {"白色", 0xFFFFFF, 0x000000}, {"白色", 0x808080, 0x000000}, {"白色", 0x7F8080, 0x7F8080},
        {"黑色", 0x000000, 0xFFFFFF}, {"黑色", 0x808080, 0xFFFFFF}, {"黑色", 0x810000, 0x810000},
        {"无", 0xFFFFFF, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        platform::Bitmap picture(4, 4);
        picture.Fill(c.before);
        // The rectangle starts at (1, 1), so (0, 0) lies outside it and must keep its colour.
        compile::ApplyColourKey(c.key, picture, {1, 1, 2, 2});
        EXPECT_EQ(picture.Pixel(1, 1), c.after) << c.key << " " << std::hex << c.before;
        EXPECT_EQ(picture.Pixel(0, 0), c.before) << "outside the window";
    }
}

TEST_F(CompileTest, MissingFrameFileStopsTheBuildNamingIt) {
    auto& screen = AddScreen();
    auto& program = AddProgram(screen);
    auto& window = AddWindow(program, core::WindowCommand::Animation);
    window.Items<core::Dongh>()->Append(core::NewDongh("a.gif", "gone"));
    compile::BuildOptions options = Options();
    options.hooks.extractGifFrames = [](core::Neir&, core::Dongh&,
                                        core::ItemPlay& state) -> core::Result<void> {
        state.frameCount = 2;  // says two frames, wrote none
        return core::Done();
    };
    const auto result = Build(screen, std::move(options));
    EXPECT_EQ(result.state, compile::OfflineBuild::State::Failed);
    // The error names the first frame file the build looked for.
    EXPECT_NE(result.error.find("gone-0.bmp"), std::string::npos) << result.error;
    // A failed build leaves neither out.bin nor any of its temporaries.
    EXPECT_TRUE(NoFileLeft());
}

TEST_F(CompileTest, DateTimeWindowGetsItsOwnLayoutAndClockTable) {
    auto& screen = AddScreen();
    auto& program = AddProgram(screen);
    AddWindow(program, core::WindowCommand::DateTime);
    compile::BuildOptions options = Options();
    options.hooks.renderClock = [](core::PictureStore&, core::Neir&,
                                   core::ClockLayout& layout) -> core::Result<void> {
        // The stub renderer sets only the hour rectangle, which the test later reads back from the
        // window.
        layout.fieldRects[core::kFieldHour] = {1, 2, 3, 4};
        return core::Done();
    };
    options.hooks.compileClockWindow = [](const core::Scrn&, const core::Neir&,
                                          core::ClockLayout& layout, const platform::Bitmap&,
                                          encode::SectorSink& sink) -> core::Result<void> {
        // Writes three empty sectors and reports them as two background sectors and one hour
        // sector.
        for (int i = 0; i < 3; ++i) sink.Append(encode::Sector{});
        layout.blockSectors = {};
        layout.blockSectors[core::kBlockDigitalBackground] = 2;
        layout.blockSectors[core::kBlockHour] = 1;
        layout.partFlags[core::kFlagDigital] = 1;
        layout.sectorsTotal = 3;
        return core::Done();
    };
    // Two sends compile the window twice; it keeps one layout of its own.
    ASSERT_EQ(Build(screen, options).state, compile::OfflineBuild::State::Done);
    ASSERT_EQ(Build(screen, options).state, compile::OfflineBuild::State::Done);
    const core::Neir& window = *program.Child(0).Window();
    ASSERT_TRUE(window.clockLayout);
    EXPECT_EQ(window.clockLayout->fieldRects[core::kFieldHour], (core::ClockRect{1, 2, 3, 4}));
    const auto bytes = ReadBytes(OutPath());
    const auto table =
        encode::ReadClockBlockTable(std::span(bytes).subspan(FirstSector(window) * 512 + 87));
    // The first block starts at the window's sector plus 3841, and the hour block starts two
    // sectors later, after the background's two.
    EXPECT_EQ(table.starts[0], static_cast<uint32_t>(FirstSector(window)) + 3841);
    EXPECT_EQ(table.starts[1], table.starts[0] + 2);
    EXPECT_TRUE(Check().sound) << Check().reason;
}

TEST_F(CompileTest, PatchesUseTheProgramsTheBuildStartedWith) {
    auto& screen = AddScreen();
    AddWindow(AddProgram(screen), core::WindowCommand::StaticText);
    const auto out = OutPath();
    std::string error;
    auto build = compile::OfflineBuild::Start(
        screen, [out] { return compile::FileTarget(out); }, Options(), error);
    ASSERT_TRUE(build) << error;
    // After one Tick, a second program is added to the screen; the build must still finish with
    // only the program it started with.
    ASSERT_TRUE(build->Tick());
    AddWindow(AddProgram(screen, "后加"), core::WindowCommand::StaticText);
    EXPECT_EQ(build->RunToEnd(), compile::OfflineBuild::State::Done);
    // Both the build's own count and the file's program count stay at 1.
    EXPECT_EQ(build->Programs(), 1);
    EXPECT_EQ(Check().programCount, 1u);
    EXPECT_TRUE(Check().sound) << Check().reason;
}

}  // namespace
}  // namespace compiletest
