#pragma once
// The entry-effect names the window panels offer and the items store, in the
// order offered, and the rule that picks one list for a screen.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace render {

using EffectList = std::span<const std::string_view>;

// ComboBox54: every effect the preview draws; the list of the streaming and
// arbitrary-partition modes.
inline constexpr std::array<std::string_view, 50> FullEffectList = {
    "随机",
    "翻页",
    "左覆盖",
    "右覆盖",
    "上覆盖",
    "下覆盖",
    "左上角覆盖(斜线)",
    "左下角覆盖(斜线)",
    "右上角覆盖(斜线)",
    "右下角覆盖(斜线)",
    "左上角覆盖(直角)",
    "左下角覆盖(直角)",
    "右上角覆盖(直角)",
    "右下角覆盖(直角)",
    "水平百叶",
    "垂直百叶",
    "左右对开",
    "上下对开",
    "左右闭合",
    "上下闭合",
    "上移",
    "下移",
    "左移",
    "右移",
    "左上角移",
    "右上角移",
    "左下角移",
    "右下角移",
    "马赛克(小)",
    "马赛克(中)",
    "马赛克(大)",
    "左旋360",
    "右旋360",
    "左旋180",
    "右旋180",
    "左旋90",
    "右旋90",
    "由小变大(中间)",
    "由小变大(左上)",
    "由小变大(右上)",
    "由小变大(左下)",
    "由小变大(右下)",
    "中间向四周(矩形)",
    "四周向中间(矩形)",
    "中间向四周(菱形)",
    "四周向中间(菱形)",
    "中间向四周(十字)",
    "四周向中间(十字)",
    "中间向四周(圆形)",
    "四周向中间(圆形)",
};

// ComboBox55: the effects the cards play themselves in the plain offline modes.
inline constexpr std::array<std::string_view, 28> OfflineEffectList = {
    "随机",     "翻页",   "飘落",     "左右交叉", "上下交叉", "右镭射",   "左镭射",
    "两侧镭射", "上拉伸", "下拉伸",   "闪烁3次",  "闪烁5次",  "左覆盖",   "右覆盖",
    "上覆盖",   "下覆盖", "水平百叶", "垂直百叶", "左右对开", "上下对开", "左右闭合",
    "上下闭合", "上移",   "下移",     "左移",     "双点左移", "四点左移", "右移",
};

// ComboBox97: the short list of model QM-D in the plain offline modes.
inline constexpr std::array<std::string_view, 14> ShortEffectList = {
    "随机",   "翻页",     "飘落",     "右镭射", "左镭射", "左覆盖", "右覆盖",
    "上覆盖", "水平百叶", "垂直百叶", "上移",   "下移",   "左移",   "右移",
};

// The single-line effect box's own list until a screen has chosen one: the
// full list with "闪烁3次" and "闪烁5次" after "翻页".
constexpr std::array<std::string_view, FullEffectList.size() + 2> MakeInitialEffectList() {
    std::array<std::string_view, FullEffectList.size() + 2> list{};
    size_t n = 0;
    for (const std::string_view effect : FullEffectList) {
        list[n++] = effect;
        if (effect == "翻页") {
            list[n++] = "闪烁3次";
            list[n++] = "闪烁5次";
        }
    }
    return list;
}
inline constexpr auto InitialEffectList = MakeInitialEffectList();

// The list offered for a screen's mode `MS` and card model `Type`: the short
// list for QM-D and the offline list for any other model in "脱机+单色" and
// "脱机+双色"; the full list for every other mode text.
EffectList ChooseEffectList(std::string_view mode, std::string_view model);

// Item n of a list; the empty name past the end (and for a negative n).
std::string GetListItem(EffectList list, int n);

// What "随机" becomes for a 31-bit random number r: one of the entries after
// "随机", each as likely as the others; the empty name for a list without any.
std::string PickRandomEffect(EffectList list, uint32_t r);

}  // namespace render
