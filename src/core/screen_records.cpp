#include "core/screen_records.h"

namespace core {

Scrn NewScreen() {
    Scrn s;
    s.Name = "显示屏";
    s.Type = "QM-A";
    s.x = 100;
    s.y = 100;
    s.w = 400;
    s.h = 128;
    s.MS = "脱机+单色";
    s.RG = "G+R";
    s.JX = "正常";
    s.DPL = "6M";
    s.SN = "高";
    s.SC = "高";
    s.SJ = "低";
    s.TS = "MAC";
    s.IP = "192.168.1.253";
    s.MAC = "FF-FF-FF-FF-FF-FF";
    s.COM = "COM1";
    s.BTL = 9600;
    s.SM = "4扫";
    s.ZL = "8列下折3次";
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
