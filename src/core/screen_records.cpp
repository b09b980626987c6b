/*
 * Builds the records the add commands start from: each begins default-constructed, with texts
 * empty and numbers 0, and only the fields whose starting value differs are set.
 */
#include "core/screen_records.h"

#include "core/record_texts.h"

namespace core {

using namespace core::texts;

Scrn NewScreen() {
    Scrn s;
    s.Name = "显示屏";
    s.Type = kModelQmA;
    s.x = 100;
    s.y = 100;
    s.w = 400;
    s.h = 128;
    s.MS = kModeOfflineSingle;
    s.RG = kColourOrderGreenRed;
    s.JX = kMirrorNormal;
    s.DPL = kDotClock6M;
    s.SN = kLevelHigh;
    s.SC = kLevelHigh;
    s.SJ = kLevelLow;
    // With TS "MAC", LinkEnableSet opens only the card MAC and local MAC edits on a new screen.
    s.TS = "MAC";
    s.IP = "192.168.1.253";
    s.MAC = "FF-FF-FF-FF-FF-FF";
    s.COM = "COM1";
    s.BTL = 9600;
    s.SM = kScan4;
    s.ZL = kFold8Down3;
    s.tj_sd = 5;
    s.tb_sd = 0;
    s.sd_size = "2000";
    s.sx_sd = 2;
    return s;
}

Prgrm NewProgram() {
    Prgrm p;
    p.Name = "节目";
    p.Time = "60";
    p.Over = 1;
    p.bk = "无";
    p.bk_sd = 10;
    p.rim_w = 24;
    p.rim_h = 8;
    p.bfqqc = 1;
    p.nian = 10;
    p.yue = 10;
    p.ri = 10;
    p.xq = 1;
    p.shi = 11;
    p.fen = 11;
    p.miao = 11;
    p.miao1 = 11;
    return p;
}

}  // namespace core
