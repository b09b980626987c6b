// 保存 and 另存为 of the real main window onto what is not a regular file, the
// names coming from the save dialog as a user gives them: a link to a device
// and a FIFO are refused with "不是普通文件" naming the file, and stay as they
// were; the project is not renamed after them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "../support/special_files.h"
#include "app_support.h"
#include "core/project_document.h"
#include "ui/forms.h"
#include "ui/globals.h"
#include "ui/startup.h"

namespace {

namespace fs = std::filesystem;
using testsupport::EntryFacts;

class SpecialFileSaves : public ::testing::Test, public testsupport::StartUpFixture {
  protected:
    void SetUp() override {
        ui::InitProgramState();
        ui::StartUpOptions options;
        options.pcapLibraryNames = {"/nonexistent/libpcap.so.0.8"};
        forms_ = std::make_unique<ui::Forms>(options);
        main().show();
        dialogs->messages.clear();
    }
    void TearDown() override { forms_.reset(); }

    ui::TForm1& main() { return forms_->Main(); }
    static std::string Refused(const fs::path& path) {
        return "无法写入文件“" + path.string() + "”：不是普通文件";
    }

    std::unique_ptr<ui::Forms> forms_;
};

TEST_F(SpecialFileSaves, SaveAsOntoAFifoLeavesTheFifo) {
    const fs::path fifo = Dir() / "节目.qm";
    ASSERT_EQ(testsupport::MakeFifo(fifo), "");
    dialogs->fileAnswers = {{fifo.string()}};
    main().N5Click();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{Refused(fifo)});
    EXPECT_EQ(EntryFacts(fifo), "fifo");
    EXPECT_TRUE(testsupport::TemporariesOf(fifo).empty());
}

TEST_F(SpecialFileSaves, SaveToALinkToADeviceLeavesTheDevice) {
    const fs::path device = Dir() / "device";
    if (const std::string why = testsupport::MakeNullDevice(device); !why.empty())
        GTEST_SKIP() << why;
    const fs::path link = Dir() / "节目.qm";
    fs::create_symlink("device", link);
    dialogs->fileAnswers = {{link.string()}};
    main().N4Click();
    EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{Refused(link)});
    EXPECT_EQ(EntryFacts(link), "link to device");
    EXPECT_EQ(EntryFacts(device), "character device 1,3");
    EXPECT_EQ(core::ProgramDocument().FileName(), "") << "the next save asks again";
    EXPECT_NE(EntryFacts(Config()), "file " + link.string())
        << "led_config.ini names no refused project";
}

}  // namespace
