#pragma once
// The fixed texts the link's callers show.

namespace cardlink {

inline constexpr char kNoMatchingAdapter[] = "没有找到匹配的网络适配器";
inline constexpr char kCannotOpenAdapter[] = "不能打开指定的网络适配器!";
inline constexpr char kSendFailed[] = "发送数据错误";

}  // namespace cardlink
