// The fuzzer's seed corpus is the documents this library writes for the
// sample grids. The test keeps them in step with the writer: a change of the
// bytes the writer produces shows here. VORLENTA_WRITE_CORPUS=1 rewrites them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "sample_grids.h"
#include "tabledoc/grid_document.h"

namespace tabledoc {
namespace {

const std::filesystem::path kCorpus =
    std::filesystem::path(VORLENTA_FIXTURES).parent_path() / "fuzz/corpus/tabledoc_open";

TEST(FuzzCorpusTest, SeedsAreTheDocumentsTheWriterProduces) {
    const bool write = std::getenv("VORLENTA_WRITE_CORPUS") != nullptr;
    for (auto& [name, model] : test::SampleGrids()) {
        SCOPED_TRACE(name);
        const std::string doc = SaveGridDocument(model, "");
        const std::filesystem::path path = kCorpus / (name + ".biaog");
        if (write) {
            std::filesystem::create_directories(kCorpus);
            std::ofstream(path, std::ios::binary)
                .write(doc.data(), static_cast<std::streamsize>(doc.size()));
        }
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        const std::string stored{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(stored, doc);
    }
}

}  // namespace
}  // namespace tabledoc
