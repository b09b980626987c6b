// A page's binding: it hears changes of its node made elsewhere, not its own
// writes, not other nodes, not fields it does not show, and nothing once its
// node is gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/new_window.h"
#include "core/project_document.h"
#include "core/screen_records.h"
#include "ui/node_binding.h"

namespace {

class RecordingPage : public ui::NodeBinding {
  public:
    using NodeBinding::NodeBinding;
    std::vector<std::string> refills;

  protected:
    void Refill(core::DocumentNode& node) override { refills.push_back(node.Caption()); }
};

core::DocumentNode& AddScreen(core::ProjectDocument& doc, const char* name) {
    core::Scrn screen = core::NewScreen();
    screen.Name = name;
    return doc.AddScreen(std::move(screen));
}

void Rename(core::ProjectDocument& doc, core::DocumentNode& node, const char* name,
            core::FieldMask mask = core::fields::kName) {
    doc.Edit(node, mask, [&](core::DocumentNode& n) { n.Screen()->Name = name; });
}

TEST(NodeBinding, RefillsOnlyForChangesOfItsNodeFromElsewhere) {
    core::ProjectDocument doc;
    core::DocumentNode& a = AddScreen(doc, "A");
    core::DocumentNode& b = AddScreen(doc, "B");
    RecordingPage page(doc, core::fields::kName | core::fields::kSettings);
    page.Bind(a);

    Rename(doc, a, "A2");                           // another path: heard
    Rename(doc, b, "B2");                           // another node
    Rename(doc, a, "A3", core::fields::kGeometry);  // a field the page does not show
    EXPECT_TRUE(page.Write(core::fields::kName,
                           [](core::DocumentNode& n) { n.Screen()->Name = "A4"; }));
    EXPECT_EQ(a.Screen()->Name, "A4") << "the page's own write reaches the record";
    Rename(doc, a, "A5");                           // heard again after its write

    EXPECT_EQ(page.refills, (std::vector<std::string>{"A2", "A5"}));
}

TEST(NodeBinding, AGoneNodeIsNeitherWrittenNorHeard) {
    core::ProjectDocument doc;
    core::DocumentNode& a = AddScreen(doc, "A");
    RecordingPage page(doc, core::fields::kAll);
    page.Bind(a);
    doc.Delete(a);

    EXPECT_EQ(page.Node(), nullptr);
    EXPECT_FALSE(page.Write(core::fields::kName, [](core::DocumentNode&) { FAIL(); }));
    core::DocumentNode& c = AddScreen(doc, "C");
    Rename(doc, c, "C2");
    EXPECT_TRUE(page.refills.empty());
    page.Bind(c);
    Rename(doc, c, "C3");
    EXPECT_EQ(page.refills, std::vector<std::string>{"C3"});
}

}  // namespace
