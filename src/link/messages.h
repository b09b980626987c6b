#pragma once
// The fixed texts the link's callers show.

namespace cardlink {

inline constexpr char kNoCardBound[] = "显示屏没有绑定控制卡,请先绑定!";
inline constexpr char kNoMatchingAdapter[] = "没有找到匹配的网络适配器";
inline constexpr char kCannotOpenAdapter[] = "不能打开指定的网络适配器!";
inline constexpr char kSendFailed[] = "发送数据错误";
inline constexpr char kPasswordRefused[] = "通讯密码验证失败!";
// The password query's answer stopped before the password it carries: no
// password was refused, the answer never came whole.
inline constexpr char kAnswerCutShort[] = "控制卡的应答不完整!";
inline constexpr char kDataFileUnreadable[] = "打开数据文件错误!";
// A card whose MAC starts with a refused manufacturer's prefix.
inline constexpr char kCardFault[] = "控制卡故障!";
// The card's replies came more often than it was asked: they carry no block
// number, so which blocks it wrote cannot be told.
inline constexpr char kRepliesRepeated[] = "控制卡的应答重复到达,不能确认数据已写入控制卡!";
// A raw-Ethernet 群发 reads no answer: every card may answer, and which did
// cannot be told, so nothing it sent is confirmed.
inline constexpr char kSentUnconfirmed[] = "已发送，未确认";
// Answers came after their sends' 30 s had run out (the card was that slow,
// or the program stood still meanwhile): which request each answers cannot be
// told either.
inline constexpr char kRepliesLate[] =
    "控制卡没有在30秒内应答,迟到的应答不能计数,不能确认数据已写入控制卡!";
// More answers came than requests went while an earlier send's frames that no
// answer is read for (a raw 群发's) could still reach the card: they are the
// card's answers to those late frames, and which request each answers cannot
// be told.
inline constexpr char kRepliesToLateFrames[] =
    "控制卡应答了先前群发迟到的数据帧,不能确认数据已写入控制卡!";

}  // namespace cardlink
