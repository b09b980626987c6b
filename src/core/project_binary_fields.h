#pragma once
// The values of each section of the binary project file, in file order, given
// once for both directions: `io` is a ValueWriter (records read) or a
// ValueReader (records filled). The section marker and the embedded file block
// that ends some item sections are not part of these lists.

#include "core/content_records.h"
#include "core/screen_records.h"

namespace core::binary {

template <class Io, class S>
void ScreenFields(Io& io, S& s) {
    io.Text(s.Name);
    io.Text(s.Type);
    io.Short(s.x);
    io.Short(s.y);
    io.Short(s.w);
    io.Short(s.h);
    for (auto* text : {&s.MS, &s.RG, &s.JX, &s.DPL, &s.SN, &s.SC, &s.SJ, &s.TS, &s.TSMM, &s.BD,
                       &s.BDMAC, &s.IP, &s.MAC, &s.WGMAC, &s.DNS, &s.USER, &s.USER_MM, &s.COM})
        io.Text(*text);
    io.Short(s.BTL);
    io.Text(s.SM);
    io.Text(s.ZL);
    io.Short(s.tj_sd);
    io.Short(s.tb_sd);
    io.Short(s.sx_sd);
    io.Text(s.sd_size);
    // Brightness and power schedule: the reader takes these back signed.
    for (auto* value :
         {&s.LD_SD,  &s.LD_SD_Z, &s.LD_1_K, &s.LD_1_J, &s.LD_1_Z, &s.LD_2_K, &s.LD_2_J, &s.LD_2_Z,
          &s.LD_3_K, &s.LD_3_J,  &s.LD_3_Z, &s.LD_4_K, &s.LD_4_J, &s.LD_4_Z, &s.kg_en,  &s.kg_1_k,
          &s.kg_1_g, &s.kg_2_k,  &s.kg_2_g, &s.kg_3_k, &s.kg_3_g, &s.kg_4_k, &s.kg_4_g, &s.kg_5_k,
          &s.kg_5_g, &s.kg_6_k,  &s.kg_6_g, &s.kg_7_k, &s.kg_7_g})
        io.SignedShort(*value);
}

template <class Io, class P>
void ProgramFields(Io& io, P& p) {
    io.Text(p.Name);
    io.Text(p.Time);
    io.Flag(p.Over);
    io.Text(p.Bcolor);
    io.Text(p.bk);
    io.Short(p.bk_sd);
    io.Flag(p.bfqqc);
    io.Flag(p.dsbf);
    io.Flag(p.arq);
    io.Short(p.nian);
    io.Short(p.yue);
    io.Short(p.ri);
    io.Flag(p.axq);
    io.Short(p.xq);
    io.Flag(p.asj);
    io.Short(p.shi);
    io.Short(p.fen);
    io.Short(p.miao);
    io.Short(p.miao1);
    io.Byte(p.rim_w);
    io.Byte(p.rim_h);
    io.Block(p.y_rim);
    io.Block(p.rim_data);
}

template <class Io, class W>
void WindowFields(Io& io, W& w) {
    io.Text(w.Name);
    io.Text(w.typet);
    io.Text(w.Biank);
    io.Text(w.BiankColor);
    io.Short(w.x);
    io.Short(w.y);
    io.Short(w.w);
    io.Short(w.h);
}

// Picture-text item; its file block follows.
template <class Io, class T>
void TuwFields(Io& io, T& t) {
    for (auto* text : {&t.FileN, &t.type, &t.bj, &t.tj, &t.sd, &t.tl}) io.Text(*text);
    io.Flag(t.qc);
}

// Text and table items share their values; the file block follows.
template <class Io, class T>
void PagedItemFields(Io& io, T& t) {
    for (auto* text : {&t.name, &t.bj, &t.tj, &t.sd, &t.tl}) io.Text(*text);
    io.Flag(t.qc);
    io.Text(t.FileName);
}

// Animation item; its GIF block follows.
template <class Io, class D>
void DonghFields(Io& io, D& d) {
    for (auto* text : {&d.name, &d.cis, &d.gldys, &d.tl, &d.bianh}) io.Text(*text);
}

// Single-line text; the block of its text follows.
template <class Io, class D>
void DHWenbFields(Io& io, D& d) {
    for (auto* text : {&d.bj, &d.tj, &d.sd, &d.tl, &d.zit, &d.dax, &d.yans}) io.Text(*text);
    io.Flag(d.b);
    io.Flag(d.i);
    io.Flag(d.u);
    io.Text(d.offset);
    io.Text(d.FileName);
}

// Static text; the block of its text follows.
template <class Io, class J>
void JZWenbFields(Io& io, J& j) {
    for (auto* text : {&j.hangj, &j.zij, &j.duiq, &j.bj, &j.zit, &j.dax, &j.yans}) io.Text(*text);
    io.Flag(j.b);
    io.Flag(j.i);
    io.Flag(j.u);
    io.Text(j.FileName);
}

template <class Io, class S>
void ShizFields(Io& io, S& s) {
    for (auto* text : {&s.fengg, &s.gud, &s.gud_zit, &s.gud_dax, &s.gud_yans}) io.Text(*text);
    io.Flag(s.gud_b);
    io.Flag(s.gud_i);
    io.Flag(s.gud_u);
    for (auto* text :
         {&s.shib_yans, &s.shib_x,    &s.shib_y,    &s.shib_xing, &s.fenb_yans,  &s.fenb_x,
          &s.fenb_y,    &s.fenb_xing, &s.shiz_yans, &s.fenz_yans, &s.miaoz_yans, &s.xiaos,
          &s.nianf,     &s.fenh,      &s.gouc_n,    &s.gouc_y,    &s.gouc_r,     &s.gouc_xq,
          &s.gouc_s,    &s.gouc_f,    &s.gouc_m,    &s.zit,       &s.dax,        &s.yans})
        io.Text(*text);
    io.Flag(s.b);
    io.Flag(s.i);
    io.Flag(s.u);
}

template <class Io, class J>
void JisFields(Io& io, J& j) {
    io.Text(j.gud);
    for (auto* flag : {&j.tians, &j.xiaos, &j.fenz, &j.miao, &j.duoh}) io.Flag(*flag);
    for (auto* text : {&j.zit, &j.dax, &j.yans}) io.Text(*text);
    // Bold, underline, italic: this section's own order.
    io.Flag(j.b);
    io.Flag(j.u);
    io.Flag(j.i);
    for (auto* text :
         {&j.daod_nian, &j.daod_yue, &j.daod_ri, &j.daod_shi, &j.daod_fen, &j.daod_miao})
        io.Text(*text);
}

}  // namespace core::binary
