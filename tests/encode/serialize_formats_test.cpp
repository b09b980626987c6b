// Every model, scan, fold and offline mode: pages are either refused with a
// reason or written whole, never past a plane; files assembled from them pass
// the checker.

#include <gtest/gtest.h>

#include <random>

#include "encode/offline_check.h"
#include "encode/screen_format.h"
#include "encode/serialize_by_effect.h"
#include "offline_test_file.h"

namespace encode::testing {
namespace {

// Model names crossed with every scan, fold and mode; each combination's expected outcome comes
// from ScreenFormat, so a name it refuses is still run and must be refused for every window and
// effect.
const char* const kModels[] = {"QM-A", "QM-A+", "QM-B", "QM-C", "QM-D", "QM-2A", "QM-X"};
const char* const kScans[] = {"16扫", "8扫", "4扫", "2扫", "静态"};
const char* const kFolds[] = {"直行",       "8列上折1次", "8列下折1次",  "8列上折3次", "8列下折3次",
                              "8列上折7次", "8列下折7次", "16列上折1次", "16列下折1次"};
// Effect numbers tried on every window; the second test also draws its random window effects from
// this list.
const int kEffects[] = {0, 1, 2, 3, 4, 13, 15, 16, 17, 18, 19, 20, 21, 22, 25, 253, 254};

TEST(SerializeFormats, EveryFormatIsWrittenOrRefused) {
    // A fixed seed, so the same windows are drawn on every run.
    std::mt19937 gen(5);
    int written = 0;
    for (const char* model : kModels)
        for (const char* scan : kScans)
            for (const char* fold : kFolds)
                for (const char* mode : {"脱机+单色", "脱机+双色"}) {
                    const core::Scrn screen = SyntheticScreen(model, scan, fold, 64, 72, mode);
                    // The expectation for the whole combination: if ScreenFormat accepts it, every
                    // effect on every window must succeed, and if it refuses it, every one must be
                    // refused.
                    const bool ok = ScreenFormat({model, mode, scan, fold, 64, 72}).ok;
                    platform::Bitmap page(64, 72);
                    // 0x00FFFF lights both the red (0x0000FF) and green (0x00FF00) parts of each
                    // pixel, so the dual-colour mode has data in both planes.
                    page.Fill(0x00FFFF);
                    for (int round = 0; round < 4; ++round) {
                        core::Neir window;
                        window.typet = "图文";
                        // x is 0..63 and w is 0..(64 - x), so x + w never exceeds 64 and w may be
                        // 0; for example, x = 60 gives w from 0 to 4. The same holds for y and h
                        // against 72, so no refusal can come from a window past the page.
                        window.x = static_cast<int>(gen() % 64);
                        window.y = static_cast<int>(gen() % 72);
                        window.w = static_cast<int>(gen() % (65 - window.x));
                        window.h = static_cast<int>(gen() % (73 - window.y));
                        for (int effect : kEffects) {
                            // Each effect gets a fresh sink, masks and buffers, so nothing carries
                            // over from one call to the next.
                            MemorySectorSink sink;
                            WindowRowMasks masks;
                            PagePlaneBuffers buffers;
                            const auto r = SerializeByEffect(effect, page, window,
                                                             {screen, sink, masks, buffers});
                            const std::string what = std::string(model) + scan + fold + mode +
                                                     " effect " + std::to_string(effect);
                            ASSERT_EQ(r.ok(), ok)
                                << what << ": " << (r.ok() ? "" : r.failure().message);
                            // Refused or written, the sink holds only whole sectors: its byte
                            // count is exactly the sectors written times kSectorSize.
                            ASSERT_EQ(sink.Bytes().size(), sink.SectorsWritten() * kSectorSize);
                            written += r.ok();
                        }
                    }
                }
    // A floor on successes, so the test cannot pass with every format refused.
    EXPECT_GT(written, 1000);
}

TEST(SerializeFormats, AssembledFilesOfEveryLaidOutFormatPassTheChecker) {
    std::mt19937 gen(9);
    int files = 0;
    for (const char* model : {"QM-A+", "QM-C", "QM-E"})
        for (const char* scan : kScans)
            for (const char* fold : kFolds) {
                // Formats that ScreenFormat refuses in dual colour are skipped, so every file
                // assembled here comes from an accepted layout.
                if (!ScreenFormat({model, "脱机+双色", scan, fold, 64, 72}).ok) continue;
                const core::Scrn screen = SyntheticScreen(model, scan, fold, 64, 72);
                SyntheticProgram program{gen() % 2 == 0, {}};
                for (int i = 0; i < 3; ++i) {
                    // x < 48 and y < 60, and the sizes are drawn as 1 + gen() % (64 - x) and 1 +
                    // gen() % (72 - y), so windows are never empty and never pass 64 x 72; for
                    // example, x = 47 gives a width from 1 to 17.
                    const int x = static_cast<int>(gen() % 48);
                    const int y = static_cast<int>(gen() % 60);
                    program.windows.push_back({x, y, 1 + static_cast<int>(gen() % (64 - x)),
                                               1 + static_cast<int>(gen() % (72 - y)),
                                               1 + static_cast<int>(gen() % 3),
                                               kEffects[gen() % std::size(kEffects)]});
                }
                const auto file = AssembleFile(screen, {program});
                ASSERT_FALSE(file.empty()) << model << scan << fold;
                const OfflineCheck c = CheckOfflineData(file);
                // The checker's reason is printed with the format that produced the unsound file.
                ASSERT_TRUE(c.sound) << model << scan << fold << ": " << c.reason;
                ++files;
            }
    EXPECT_GT(files, 20);
}

}  // namespace
}  // namespace encode::testing
