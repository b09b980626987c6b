#include "encode/screen_format.h"

#include "core/record_texts.h"
#include "core/screen_settings_rules.h"
#include "platform/quoted_input.h"

namespace encode {
namespace {

int WidthMultipleOf(std::string_view fold) {
    return fold.starts_with(core::texts::kFold16ColumnsPrefix) ? 16 : 8;
}

std::string NoLayoutReason(const ScreenShape& s, PlaneUse use) {
    if (use == PlaneUse::Pages && ModelFamilyOf(s.model) == ModelFamily::Unknown)
        return "不支持的控制卡型号" + platform::QuotedInput(s.model) + "!";
    return "控制卡" + platform::VisibleText(s.model) + "不支持" + platform::QuotedInput(s.scan) +
           "与" + platform::QuotedInput(s.fold) + "的组合!";
}

}  // namespace

ScreenFormatCheck ScreenFormat(const ScreenShape& s, PlaneUse use) {
    ScreenFormatCheck check;
    check.widthMultiple = WidthMultipleOf(s.fold);
    check.layout = ChoosePlaneLayout(s.model, s.mode, s.scan, s.fold, use);
    if (!check.layout) {
        check.reason = NoLayoutReason(s, use);
        return check;
    }
    const PlaneLayout& layout = *check.layout;
    check.bandHeight = layout.bandHeight;
    check.rowsCarried = layout.RowsCarried();
    // A green plane begins kDualColourCapacity bytes after the red one in a
    // frame bank, so the red plane must stop there whenever green is written.
    check.capacity = layout.writeGreen ? kDualColourCapacity : kSingleColourCapacity;
    if (s.width <= 0 || s.height <= 0) {
        check.reason = std::string(core::kSizeNotPositive);
        return check;
    }
    check.playable = true;
    check.planeSize = layout.PlaneSize(s.width);
    if (s.width % check.widthMultiple != 0) {
        check.reason = "屏幕宽度必须是" + std::to_string(check.widthMultiple) + "的倍数!";
        return check;
    }
    if (check.planeSize > check.capacity) {
        check.reason = "显示数据太大(" + std::to_string(check.planeSize) +
                       "字节), 超过控制卡容量(" + std::to_string(check.capacity) + "字节)!";
        return check;
    }
    check.ok = true;
    return check;
}

ScreenFormatCheck ScreenFormat(const core::Scrn& s, PlaneUse use) {
    ScreenFormatCheck check = ScreenFormat(ScreenShape{s.Type, s.MS, s.SM, s.ZL, s.w, s.h}, use);
    // A size a box never takes comes from a file: the screen and the size
    // it holds are named.
    if (check.reason == core::kSizeNotPositive)
        check.reason = "显示屏" + platform::QuotedInput(s.Name) + "的尺寸 " + std::to_string(s.w) +
                       " x " + std::to_string(s.h) + "：" + check.reason;
    return check;
}

}  // namespace encode
