#pragma once
// The meaning of every record and field named here: docs/glossary.md.
// The two upper levels of the document: a display screen with the settings of
// its controller card, and a program of a screen. Settings with a choice of
// values hold the display text of the choice; texts are UTF-8.
//
// A default-constructed record has every text empty and every number, flag and
// pattern byte 0, as a project reader expects before it sets the stored fields;
// NewScreen() and NewProgram() give the values of the add commands.

#include <array>
#include <cstdint>
#include <string>

#include "core/unsaved_state.h"

namespace core {

// One display screen and the controller card that drives it.
struct Scrn : ScreenRunState {
    std::string Name;               // screen name; caption of its tree node
    std::string Type;               // card model: "QM-A", "QM-2A", "QM-2A-6432", "QM-A+", ...
    int32_t x = 0;                  // left edge of the preview window on the desktop
    int32_t y = 0;                  // top edge of the preview window on the desktop
    int32_t w = 0;                  // width in LEDs
    int32_t h = 0;                  // height in LEDs
    std::string MS;                 // mode: "脱机+单色", "脱机+双色", "同步+单色" ...
    std::string RG;                 // colour order: "R+G" or "G+R"
    std::string JX;                 // "正常" or "镜像"
    std::string DPL;                // pixel clock: "6M", "5M" or "4M"
    std::string SN;                 // output-enable polarity: "高" or "低"
    std::string SC;                 // latch polarity: "高" or "低"
    std::string SJ;                 // data polarity: "高" or "低"
    std::string TS;                 // link type: "IP", "MAC" or "KNW" (relay)
    std::string TSMM;               // communication password of the card (secret)
    std::string BD;                 // MAC of the bound card, "AA:BB:..", empty when unbound
    std::string BDMAC;              // MAC of the local adapter used for the card
    std::string WGMAC;              // MAC of the gateway
    std::string DNS;                // DNS server, dotted decimal
    std::string USER;               // user name at the relay server
    std::string USER_MM;            // password at the relay server (secret)
    std::string IP;                 // the card's IP address in the local network
    std::string MAC;                // card MAC, "FF-FF-.."
    std::string COM;                // serial port, "COM1" .. "COM10"
    int32_t BTL = 0;                // baud rate: 4800, 9600, 12800 or 115200
    std::string SM;                 // scan: "16扫", "8扫", "4扫", "2扫", "静态"
    std::string ZL;                 // fold: "直行", "8列上折1次" ...
    int32_t tj_sd = 0;              // offline frame rate, 0..50
    int32_t tb_sd = 0;              // synchronous frame rate, 0..50 (pacing: this + 25 ms)
    std::string sd_size;            // card storage in KB, decimal text
    int32_t sx_sd = 0;              // refresh rate, 0..100
    int32_t LD_SD = 0;              // brightness mode: 0 manual, 1 by schedule
    int32_t LD_SD_Z = 0;            // manual brightness, 0..16
    // Four brightness periods: from hour (K), to hour (J), level (Z).
    int32_t LD_1_K = 0, LD_1_J = 0, LD_1_Z = 0;
    int32_t LD_2_K = 0, LD_2_J = 0, LD_2_Z = 0;
    int32_t LD_3_K = 0, LD_3_J = 0, LD_3_Z = 0;
    int32_t LD_4_K = 0, LD_4_J = 0, LD_4_Z = 0;
    int32_t kg_en = 0;  // 1: switch the display on and off by the weekly schedule
    // Weekly power schedule, Monday (1) to Sunday (7): on hour (k), off hour (g).
    int32_t kg_1_k = 0, kg_1_g = 0;
    int32_t kg_2_k = 0, kg_2_g = 0;
    int32_t kg_3_k = 0, kg_3_g = 0;
    int32_t kg_4_k = 0, kg_4_g = 0;
    int32_t kg_5_k = 0, kg_5_g = 0;
    int32_t kg_6_k = 0, kg_6_g = 0;
    int32_t kg_7_k = 0, kg_7_g = 0;

    // What card commands and builds hold while they run is run-time state
    // (ScreenRunState), not saved.
    bool operator==(const Scrn&) const = default;
};

// Flowing-border pattern size: 24 columns of 8 cells, stored column by column.
inline constexpr int kRimColumns = 24;
inline constexpr int kRimRows = 8;

// Index of the border pattern cell of column c (0..23) and row r (0..7).
constexpr int RimIndex(int column, int row) {
    return column * kRimRows + row;
}

// One program of a screen.
struct Prgrm : ProgramRunState {
    std::string Name;                 // program name; caption of its tree node
    std::string Time;                 // play time in seconds, decimal text
    uint8_t Over = 0;                 // 等待节目播完: play until the content is done
    std::string Bcolor;               // stored empty, never read back
    std::string bk;                   // flowing-border style by name, "无" for none
    int32_t bk_sd = 0;                // border speed, 0..50
    uint8_t rim_w = 0;                // border pattern width in cells, at most 24
    uint8_t rim_h = 0;                // border thickness in cells, at most 8
    std::array<uint8_t, 16> y_rim{};  // stored and read back; no other use
    // Border pattern, column-major (RimIndex); 0 black, 1 red, 2 green, 3 yellow.
    std::array<uint8_t, kRimColumns * kRimRows> rim_data{};
    uint8_t bfqqc = 0;        // 播放前清场: clear before playing
    uint8_t dsbf = 0;         // 定时播放: timed playing
    uint8_t arq = 0;          // 按日期: by date
    int32_t nian = 0;         // year as two digits, 10..50
    int32_t yue = 0;          // month, 1..12
    int32_t ri = 0;           // day, 1..31
    uint8_t axq = 0;          // 按星期: by weekday
    int32_t xq = 0;           // weekday, 1..7
    uint8_t asj = 0;          // 按时间: by time of day
    int32_t shi = 0;          // start hour
    int32_t fen = 0;          // start minute
    int32_t miao = 0;         // end hour
    int32_t miao1 = 0;        // end minute

    // Its turn in the player's rotation is run-time state (ProgramRunState).
    bool operator==(const Prgrm&) const = default;
};

// A screen as the new-screen command makes it; its frame has no size yet.
Scrn NewScreen();

// A program as the new-program command makes it (border pattern all black).
Prgrm NewProgram();

}  // namespace core
