// The preset borders the program ships: the build draws them beside the
// executable, and on the real windows every picker entry shows its picture
// and a pick gives the selected program that pattern.
#include "border/starter_presets.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <filesystem>
#include <memory>

#include "app_support.h"
#include "border/catalogue.h"
#include "border/pattern.h"
#include "ui/forms.h"
#include "ui/globals.h"

namespace {

namespace fs = std::filesystem;

// Each test writes the starter catalogue into the fixture folder before building the forms,
// because the pickers and thumbnails are read while the forms are constructed; after a new program
// is added, the selection ends on it, so the program page and Form9 are bound to the node that
// Program() reads.
class StarterPresetsTest : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    StarterPresetsTest() {
        // What the build puts beside the executable.
        const auto written = border::WriteStarterCatalogue(Dir() / "边框");
        EXPECT_TRUE(written.ok()) << written.failure().message;
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        // Only the missing capture library is told; the presets read silently.
        EXPECT_EQ(dialogs->messages.size(), 1u) << dialogs->Texts().back();
        dialogs->messages.clear();
        main().show();
        // Path {0} is the first screen; selecting it first makes N11 add the new program under
        // that screen, which then appears at {0, 0}.
        const QModelIndex screen = testsupport::TreeIndex(main().tree.TreeView1, {0});
        main().tree.TreeView1.setCurrentIndex(screen);
        main().tree.N11->trigger();  // a new program, whose pattern is all black
        main().tree.TreeView1.setCurrentIndex(
            testsupport::TreeIndex(main().tree.TreeView1, {0, 0}));
    }
    ~StarterPresetsTest() override { forms_.reset(); }

    ui::TForm1& main() { return forms_->Main(); }
    // It walks the document on every call, with no cached pointer, so it always sees the program
    // as the document holds it now.
    core::Prgrm& Program() { return *core::ProgramDocument().Screen(0).Child(0).Program(); }

    std::unique_ptr<ui::Forms> forms_;
};

TEST_F(StarterPresetsTest, EveryPickerEntryShowsItsPictureAndEveryThumbnailOfTheSetIsFilled) {
    // These three boxes are matched by position with kPresetPickers, so their order must follow
    // kPresetPickers, and the loop below cannot index past three pickers.
    QComboBox* pickers[] = {&main().programPage.ComboBoxEx1, &main().programPage.ComboBoxEx2,
                            &main().programPage.ComboBoxEx3};
    for (size_t p = 0; p < border::kPresetPickers.size(); ++p) {
        const border::PresetPicker& info = border::kPresetPickers[p];
        SCOPED_TRACE(info.name);
        ASSERT_EQ(pickers[p]->count(), info.entries);
        // Icons are 48 wide and twice the picker's picture rows tall; for example, 6 rows give 48
        // x 12.
        EXPECT_EQ(pickers[p]->iconSize(), QSize(48, 2 * info.pictureRows));
        for (int entry = 0; entry < info.entries; ++entry)
            EXPECT_FALSE(pickers[p]->itemIcon(entry).isNull()) << "entry " << entry;
    }
    // Each starter folder must have thumbnails 1 to count under ThumbnailName; ASSERT_NE stops
    // before a missing thumbnail is dereferenced.
    for (const border::StarterFolder& folder : border::StarterFolders())
        for (int n = 1; n <= folder.count; ++n) {
            const std::string name = border::ThumbnailName(folder.page, n);
            ASSERT_NE(ui::Form9->Thumbnail(name), nullptr) << name;
            EXPECT_FALSE(ui::Form9->Thumbnail(name)->Picture().isNull()) << name;
        }
}

TEST_F(StarterPresetsTest, EntryZeroOfTheSmallPickerGivesTheSelectedProgramAPattern) {
    ASSERT_EQ(ui::Form9->Program(), &Program()) << "the panel bound the selected program";
    // Counts the non-zero cells over the pattern's width by height, recounted on each call so it
    // sees the pattern after the pick.
    const auto cellsInUse = [this] {
        int lit = 0;
        for (int column = 0; column < border::PatternWidth(Program()); ++column)
            for (int row = 0; row < border::PatternHeight(Program()); ++row)
                lit += border::Cell(Program(), column, row) != 0 ? 1 : 0;
        return lit;
    };
    ASSERT_EQ(cellsInUse(), 0) << "a new program's pattern is black";
    QComboBox& small = main().programPage.ComboBoxEx1;
    small.setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to run the handler
    // as a user's pick would.
    emit small.activated(0);
    EXPECT_EQ(Program().rim_w, 24);
    EXPECT_EQ(Program().rim_h, 6);
    EXPECT_GT(cellsInUse(), 0);
    EXPECT_TRUE(dialogs->messages.empty());
}

#ifdef VORLENTA_PROGRAM
// Built only when VORLENTA_PROGRAM is defined. For each picker it checks 1.bmp to entries.bmp in
// its page's folder under 边框 beside the executable.
TEST(StarterPresetsBuild, TheBuildPutsTheCatalogueBesideTheExecutable) {
    const fs::path presets = fs::path(VORLENTA_PROGRAM).parent_path() / "边框";
    for (const border::PresetPicker& picker : border::kPresetPickers) {
        const char* folder = border::kCataloguePages[static_cast<size_t>(picker.page)].folder;
        for (int n = 1; n <= picker.entries; ++n)
            EXPECT_TRUE(fs::is_regular_file(presets / folder / (std::to_string(n) + ".bmp")))
                << folder << " " << n;
    }
    // These two folders are not pickers, yet each must hold at least 1.bmp.
    for (const char* folder : {"我的边框", "银行"})
        EXPECT_TRUE(fs::is_regular_file(presets / folder / "1.bmp")) << folder;
}
#endif

}  // namespace
