#include "encode/serialize_by_effect.h"

#include <algorithm>

#include "encode/plane_encoder.h"
#include "encode/screen_format.h"
#include "encode/sector_stream.h"
#include "encode/serialize_orders.h"
#include "platform/quoted_input.h"

namespace encode {
namespace {

std::string Number(int64_t value) {
    return std::to_string(value);
}

std::string PlaceText(const core::Neir& window) {
    return "位置 " + Number(window.x) + ", " + Number(window.y) + "，大小 " + Number(window.w) +
           " x " + Number(window.h);
}

// Why the window's page cannot be encoded, in the user's words; empty when
// it can.
std::string WindowOutsidePage(const core::Neir& window, const platform::Bitmap& page,
                              const core::Scrn& screen, bool dynamicData) {
    if (window.x < 0 || window.y < 0 || window.w < 0 || window.h < 0)
        return "窗口的位置或大小为负数（" + PlaceText(window) + "）";
    if (int64_t{window.x} + window.w > page.Width() || int64_t{window.y} + window.h > page.Height())
        return "窗口超出了显示屏（" + PlaceText(window) + "，显示屏 " + Number(screen.w) + " x " +
               Number(screen.h) + "）";
    // Every order but the dynamic-data strip reads the planes with the screen
    // width as their row length.
    if (!dynamicData && page.Width() != screen.w)
        return "页面宽 " + Number(page.Width()) + "，与显示屏宽 " + Number(screen.w) + " 不符";
    if (page.Height() != screen.h)
        return "页面高 " + Number(page.Height()) + "，与显示屏高 " + Number(screen.h) + " 不符";
    return {};
}

// The fold layouts hold whole column groups only, and the orders read a
// column's bytes at whole-group steps. A dynamic-data strip (x + the text's
// width) rarely ends on a group boundary, so it is widened with unlit columns
// to the next one; every other page is as wide as the screen, which is whole.
platform::Bitmap WholeColumnGroups(const platform::Bitmap& page, const PlaneLayout& layout) {
    const int group = layout.folds > 0 ? layout.columnGroup : 1;
    const int remainder = page.Width() % group;
    if (remainder == 0) return page;
    platform::Bitmap widened(page.Width() + group - remainder, page.Height());
    widened.Fill(0x000000);
    for (int y = 0; y < page.Height(); ++y) {
        const auto from = page.Row(y);
        std::copy(from.begin(), from.end(), widened.Row(y).begin());
    }
    return widened;
}

}  // namespace

std::string WindowRefusal(const core::Neir& window, const std::string& reason) {
    return "窗口" + platform::QuotedInput(window.Name) + "无法编码：" + reason;
}

core::Result<void> SerializeByEffect(int effectCode, const platform::Bitmap& page,
                                     const core::Neir& window, const SerializeContext& context) {
    const core::Scrn& screen = context.screen;
    const ScreenFormatCheck format =
        ScreenFormat({screen.Type, screen.MS, screen.SM, screen.ZL, screen.w, screen.h});
    if (!format.ok || !format.layout) return core::Failure{WindowRefusal(window, format.reason)};
    const bool dynamicData = window.IsDynamicData();
    if (auto why = WindowOutsidePage(window, page, screen, dynamicData); !why.empty())
        return core::Failure{WindowRefusal(window, why)};

    const PlaneLayout& planeLayout = *format.layout;
    const platform::Bitmap picture = WholeColumnGroups(page, planeLayout);
    const std::size_t planeSize = static_cast<std::size_t>(planeLayout.PlaneSize(picture.Width()));
    PagePlaneBuffers& buffers = context.planes;
    // The planes are cleared for every page, so bands below a short picture
    // read as unlit rather than as the previous page.
    buffers.red.assign(planeSize, 0);
    buffers.green.assign(planeSize, 0);
    if (!EncodePlanes(picture, planeLayout, buffers.red, buffers.green))
        return core::Failure{WindowRefusal(window, "显示数据超出了缓冲区")};

    const bool older = ModelFamilyOf(screen.Type) == ModelFamily::Older;
    const SerializeLayout layout =
        SerializeLayoutOf(planeLayout, older, SerializesDualColour(screen.MS));
    const PagePlanes planes{buffers.red.data(), buffers.green.data(), planeSize, picture.Width()};
    const WindowArea area{window.x, window.y, window.w, window.h, dynamicData};
    SectorStream out(context.sink);
    SerializePlanes(SerializerFor(effectCode, older), SerializeInput{planes, layout, area, out},
                    context.rowMasks);
    if (context.sink.Failed()) return core::Failure{context.sink.Error()};
    return core::Done();
}

}  // namespace encode
