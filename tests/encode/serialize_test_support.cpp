/*
 * Drives single serializer members over in-memory planes and builds the streams the tests expect.
 * RunOnPlanes feeds SerializePlanes through a SectorStream into a MemorySectorSink and returns
 * every byte written, sector padding included. RunOnPositions runs a member twice, over planes
 * whose bytes hold the low and then the high 8 bits of their index, so each pair of output bytes
 * names the plane position it was read from. Expected builds the same two streams from a list of
 * positions and words.
 */
#include "serialize_test_support.h"

#include <gtest/gtest.h>

#include "encode/sector_sink.h"

namespace encode::testing {

std::vector<uint8_t> RunOnPlanes(SerializerMember member, const SerializeLayout& layout,
                                 const WindowArea& window, const PagePlanes& planes,
                                 WindowRowMasks* masks) {
    MemorySectorSink sink;
    SectorStream out(sink);
    // Without caller masks, a local set is used and its state is discarded after the run.
    WindowRowMasks own;
    SerializePlanes(member, SerializeInput{planes, layout, window, out}, masks ? *masks : own);
    return sink.Bytes();
}

PositionStream RunOnPositions(SerializerMember member, const SerializeLayout& layout,
                              const WindowArea& window, int stride, std::size_t planeSize) {
    // The green planes repeat the red ones, so a dual layout reads the same positions in both
    // colours.
    std::vector<uint8_t> low(planeSize), high(planeSize), lowGreen(planeSize), highGreen(planeSize);
    for (std::size_t i = 0; i < planeSize; ++i) {
        low[i] = static_cast<uint8_t>(i & 0xFF);
        high[i] = static_cast<uint8_t>(i >> 8);
        lowGreen[i] = low[i];
        highGreen[i] = high[i];
    }
    const PagePlanes lowPlanes{low.data(), lowGreen.data(), planeSize, stride};
    const PagePlanes highPlanes{high.data(), highGreen.data(), planeSize, stride};
    PositionStream s{RunOnPlanes(member, layout, window, lowPlanes),
                     RunOnPlanes(member, layout, window, highPlanes)};
    return s;
}

PositionStream Expected(const std::vector<StreamItem>& items) {
    PositionStream s;
    for (const auto& item : items) {
        if (const auto* p = std::get_if<Pos>(&item)) {
            // Position 300 becomes 0x2C in the low stream and 0x01 in the high stream.
            s.low.push_back(static_cast<uint8_t>(p->at & 0xFF));
            s.high.push_back(static_cast<uint8_t>(p->at >> 8));
        } else {
            const uint16_t v = std::get<Word>(item).value;
            // A word is not read from a plane, so both streams get the same two bytes, low byte
            // first; 0x0108 gives 08 01.
            for (auto* bytes : {&s.low, &s.high}) {
                bytes->push_back(static_cast<uint8_t>(v & 0xFF));
                bytes->push_back(static_cast<uint8_t>(v >> 8));
            }
        }
    }
    return s;
}

SerializeLayout NewerLayout(int bandHeight, bool dual) {
    // Only dual and bandHeight are set; every other field keeps its default.
    SerializeLayout l;
    l.dual = dual;
    l.bandHeight = bandHeight;
    return l;
}

SerializeLayout OlderLayout(const char* scan, const char* fold, bool dual) {
    // Older layouts are always chosen for QM-B, with the mode taken from dual. If no layout is
    // found, the test is marked failed and a default layout is returned, so the caller still runs.
    const auto planes = ChoosePlaneLayout("QM-B", dual ? "脱机+双色" : "脱机+单色", scan, fold);
    EXPECT_TRUE(planes.has_value()) << scan << " " << fold;
    return planes ? SerializeLayoutOf(*planes, true, dual) : SerializeLayout{};
}

}  // namespace encode::testing
