// Whatever the document is asked to do, it leaves the project whole: after
// every operation, making the project whole changes nothing, and no rule has
// written over the border a program was given.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../support/random_operations.h"
#include "core/project_document.h"
#include "core/project_whole.h"

namespace {

using testsupport::GivenBorder;

// What in the project is not whole, empty when it is.
std::string Flaw(const core::ProjectDocument& document,
                 const std::map<core::NodeId, GivenBorder>& given) {
    for (const auto& screenNode : document.Tree().Screens()) {
        core::Scrn fitted = *screenNode->Screen();
        if (core::FitScreenSize(fitted)) return "screen " + screenNode->Caption() + " unfitted";
        for (const auto& programNode : screenNode->Children()) {
            const core::Prgrm& program = *programNode->Program();
            const GivenBorder& border = given.at(programNode->Id());
            if (program.bk != border.style || program.rim_w != border.rimW ||
                program.rim_h != border.rimH)
                return "program " + program.Name + " border written over";
            for (const auto& windowNode : programNode->Children()) {
                const core::WindowRect held = core::RecordRect(*windowNode->Window());
                if (core::ClampWindowToScreen(held, program, *screenNode->Screen()) != held)
                    return "window " + windowNode->Caption() + " outside its screen or border";
            }
        }
    }
    return {};
}

TEST(DocumentKeepsWhole, RandomOperationsOnRandomProjectsLeaveTheProjectWhole) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        core::ProjectDocument document;
        testsupport::RandomOperations operations(document, seed);
        for (int step = 0; step < 300; ++step) {
            operations.Step();
            const std::string flaw = Flaw(document, operations.Given());
            ASSERT_TRUE(flaw.empty()) << "seed " << seed << " step " << step << " after "
                                      << operations.last << ": " << flaw;
        }
    }
}

}  // namespace
