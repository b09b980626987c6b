#pragma once
// The texts that the records store and that code compares: card models, modes,
// scans, folds, window kinds, outline styles, colours and the screen's signal
// settings. Every comparison goes through these names, so a text is spelled
// once. They are the system's own texts (they reach the card, the project files
// and the panels exactly as written here) and are never translated.
//
// A lookup that meets a text outside these lists takes the default its own
// rule gives (each lookup says which) or reports it; it never guesses.

#include <string_view>

namespace core::texts {

// Card models (`Scrn::Type`).
inline constexpr std::string_view kModelQmA = "QM-A";
inline constexpr std::string_view kModelQmAPlus = "QM-A+";
inline constexpr std::string_view kModelQmB = "QM-B";
inline constexpr std::string_view kModelQmC = "QM-C";
inline constexpr std::string_view kModelQmD = "QM-D";
inline constexpr std::string_view kModelQmE = "QM-E";
inline constexpr std::string_view kModelQmF = "QM-F";
inline constexpr std::string_view kModelQmU = "QM-U";
inline constexpr std::string_view kModelQm2A = "QM-2A";
inline constexpr std::string_view kModelQm2C = "QM-2C";
inline constexpr std::string_view kModelQm2A6432 = "QM-2A-6432";

// Modes (`Scrn::MS`): synchronous (a stream of frames) or offline (a data
// file), single or dual colour; the desktop variants stream the desktop.
inline constexpr std::string_view kModeSyncSingle = "同步+单色";
inline constexpr std::string_view kModeSyncSingleDesktop = "同步+单色(桌面)";
inline constexpr std::string_view kModeSyncDual = "同步+双色";
inline constexpr std::string_view kModeSyncDualDesktop = "同步+双色(桌面)";
inline constexpr std::string_view kModeOfflineSinglePartitioned = "脱机+单色(任意分区)";
inline constexpr std::string_view kModeOfflineDualPartitioned = "脱机+双色(任意分区)";
inline constexpr std::string_view kModeOfflineSingle = "脱机+单色";
inline constexpr std::string_view kModeOfflineDual = "脱机+双色";

// Scans (`Scrn::SM`).
inline constexpr std::string_view kScan16 = "16扫";
inline constexpr std::string_view kScan8 = "8扫";
inline constexpr std::string_view kScan4 = "4扫";
inline constexpr std::string_view kScan2 = "2扫";
inline constexpr std::string_view kScanStatic = "静态";

// Folds (`Scrn::ZL`): straight rows, or 8 or 16 columns folded up or down 1, 3
// or 7 times.
inline constexpr std::string_view kFoldStraight = "直行";
inline constexpr std::string_view kFold8Up1 = "8列上折1次";
inline constexpr std::string_view kFold8Down1 = "8列下折1次";
inline constexpr std::string_view kFold8Up3 = "8列上折3次";
inline constexpr std::string_view kFold8Down3 = "8列下折3次";
inline constexpr std::string_view kFold8Up7 = "8列上折7次";
inline constexpr std::string_view kFold8Down7 = "8列下折7次";
inline constexpr std::string_view kFold16Up1 = "16列上折1次";
inline constexpr std::string_view kFold16Down1 = "16列下折1次";
// Every fold of 16 columns begins so (the width rule reads only this prefix).
inline constexpr std::string_view kFold16ColumnsPrefix = "16列";

// Link types (`Scrn::TS`): by IP address, by MAC address over raw Ethernet,
// or through the relay server.
inline constexpr std::string_view kLinkIp = "IP";
inline constexpr std::string_view kLinkMac = "MAC";
inline constexpr std::string_view kLinkRelay = "KNW";

// The effect that picks one of the others at random (`tj`).
inline constexpr std::string_view kEffectRandom = "随机";

// Window kinds (`Neir::typet`).
inline constexpr std::string_view kKindPictureText = "图文";
inline constexpr std::string_view kKindText = "文本";
inline constexpr std::string_view kKindSingleLineText = "单行文本";
inline constexpr std::string_view kKindStaticText = "静止文本";
inline constexpr std::string_view kKindAnimation = "动画";
inline constexpr std::string_view kKindTable = "表格";
inline constexpr std::string_view kKindDateTime = "时间";
inline constexpr std::string_view kKindCountdown = "计时";

// Window outline styles (`Neir::Biank`); any other text draws the triple line.
inline constexpr std::string_view kOutlineNone = "无";
inline constexpr std::string_view kOutlineSingle = "单线";
inline constexpr std::string_view kOutlineDouble = "双线";

// A program without a flowing border (`Prgrm::bk`; any other text names the
// border's pattern).
inline constexpr std::string_view kBorderNone = "无";

// The analog face of a clock window (`fengg`).
inline constexpr std::string_view kClockAnalog = "模拟时钟";

// Colours as the records name them (outline, text, backgrounds).
inline constexpr std::string_view kColourBlue = "蓝";
inline constexpr std::string_view kColourRed = "红";
inline constexpr std::string_view kColourGreen = "绿";
inline constexpr std::string_view kColourYellow = "黄";
inline constexpr std::string_view kColourBlack = "黑";

// Dot clocks (`Scrn::DPL`).
inline constexpr std::string_view kDotClock4M = "4M";
inline constexpr std::string_view kDotClock5M = "5M";
inline constexpr std::string_view kDotClock6M = "6M";

// The screen's signal settings: colour order (`RG`), mirroring (`JX`) and the
// levels of the OE, latch and data lines (`SN`, `SC`, `SJ`).
inline constexpr std::string_view kColourOrderRedGreen = "R+G";
inline constexpr std::string_view kColourOrderGreenRed = "G+R";
inline constexpr std::string_view kMirrorNormal = "正常";
inline constexpr std::string_view kMirrorMirrored = "镜像";
inline constexpr std::string_view kLevelHigh = "高";
inline constexpr std::string_view kLevelLow = "低";

}  // namespace core::texts
