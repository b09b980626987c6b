#pragma once
// The fixed texts the link's callers show.

namespace cardlink {

inline constexpr char kNoMatchingAdapter[] = "没有找到匹配的网络适配器";
inline constexpr char kCannotOpenAdapter[] = "不能打开指定的网络适配器!";
inline constexpr char kSendFailed[] = "发送数据错误";
inline constexpr char kPasswordRefused[] = "通讯密码验证失败!";
inline constexpr char kDataFileUnreadable[] = "打开数据文件错误!";
// The card's replies came more often than it was asked: they carry no block
// number, so which blocks it wrote cannot be told.
inline constexpr char kRepliesRepeated[] = "控制卡的应答重复到达,不能确认数据已写入控制卡!";

}  // namespace cardlink
