/*
 * Builds the attribute tables that tie each XML element's attribute names to the fields of its
 * record. Small builder templates turn a name and a member pointer into an XmlField: the write
 * function formats the member as text, and the read function parses the attribute's optional text
 * with a project_xml_values parser and stores it only when parsing succeeds. Each table is made
 * once, on first use, in a function-local static and handed out by const reference. Its entry
 * order is the order the writer emits attributes, while the reader finds entries by name. Path
 * fields also remap what they read, and write-only fields carry an empty read function.
 */
#include "core/project_xml_fields.h"

#include <string>
#include <variant>

#include "core/project_paths.h"

namespace core {

namespace {

template <class Record>
using Reader = std::function<Result<void>(Record&, const std::optional<QString>&)>;

// Stores a parsed value into target, or hands the parse error on.
template <class T, class Target>
Result<void> Store(Result<T> parsed, Target& target) {
    // On a parse failure the target keeps its previous value, so a record read from a bad
    // attribute is left partly filled rather than given a default.
    if (!parsed.ok()) return parsed.failure();
    // The parsed value is moved out, so a parsed std::string is handed over without a copy.
    target = std::move(parsed).value();
    return Done();
}

// Plain text written with fromStdString, which treats the member's bytes as UTF-8. Reading goes
// through ParseTextValue, which also receives a missing attribute as nullopt, so that parser
// decides what a missing attribute means.
template <class Record>
XmlField<Record> Text(const char* name, std::string Record::*member) {
    return {QString::fromUtf8(name),
            [member](const Record& r) { return QString::fromStdString(r.*member); },
            [member](Record& r, const std::optional<QString>& v) {
                return Store(ParseTextValue(v), r.*member);
            }};
}

// A text written but never read back.
template <class Record>
XmlField<Record> WriteOnlyText(const char* name, std::string Record::*member) {
    auto field = Text(name, member);
    // Assigning nullptr leaves the std::function empty, and the header treats an empty read as
    // "not read back". Anything that calls read has to test it first, because calling an empty
    // std::function throws.
    field.read = nullptr;
    return field;
}

// A file path: read back with "\" as "/" and relative to the program's folder.
template <class Record>
XmlField<Record> Path(const char* name, std::string Record::*member) {
    auto field = Text(name, member);
    // Only read is replaced; write still comes from Text, so the path is saved exactly as the
    // member holds it.
    field.read = [member](Record& r, const std::optional<QString>& v) {
        auto stored = Store(ParseTextValue(v), r.*member);
        // MapStoredPath runs only after a successful store; a failed parse leaves the member as it
        // was, not remapped.
        if (stored.ok()) r.*member = MapStoredPath(r.*member);
        return stored;
    };
    return field;
}

// Written in decimal with QString::number; ParseIntValue decides what it accepts on reading,
// including a missing attribute.
template <class Record>
XmlField<Record> Int(const char* name, int32_t Record::*member) {
    return {QString::fromUtf8(name),
            [member](const Record& r) { return QString::number(r.*member); },
            [member](Record& r, const std::optional<QString>& v) {
                return Store(ParseIntValue(v), r.*member);
            }};
}

// The uint8_t is promoted to int when formatted, so it is written as a decimal number such as
// "200", not as a character.
template <class Record>
XmlField<Record> Byte(const char* name, uint8_t Record::*member) {
    return {QString::fromUtf8(name),
            [member](const Record& r) { return QString::number(r.*member); },
            [member](Record& r, const std::optional<QString>& v) {
                return Store(ParseByteValue(v), r.*member);
            }};
}

// Any nonzero byte is written through FormatFlag(true), so a stored 2 is saved the same way as 1;
// reading back gives whatever ParseFlagValue yields, not the original 2.
template <class Record>
XmlField<Record> Flag(const char* name, uint8_t Record::*member) {
    return {QString::fromUtf8(name),
            [member](const Record& r) { return FormatFlag(r.*member != 0); },
            [member](Record& r, const std::optional<QString>& v) {
                return Store(ParseFlagValue(v), r.*member);
            }};
}

// One byte of an array field, e.g. rim_data235.
template <class Record, size_t N>
XmlField<Record> ByteAt(const QString& name, std::array<uint8_t, N> Record::*member, size_t index) {
    // The name is built by the caller, and index is captured as given and used without a bounds
    // check, so callers must keep it below N.
    return {name, [member, index](const Record& r) { return QString::number((r.*member)[index]); },
            [member, index](Record& r, const std::optional<QString>& v) {
                return Store(ParseByteValue(v), (r.*member)[index]);
            }};
}

// Entry order here is the attribute order in the written file, so inserting or reordering entries
// changes the saved layout even though reading, which goes by name, is unaffected.
XmlFieldTable<Scrn> MakeScreenFields() {
    using S = Scrn;
    return {Text("Name", &S::Name),
            Text("Type", &S::Type),
            Int("x", &S::x),
            Int("y", &S::y),
            Int("w", &S::w),
            Int("h", &S::h),
            Text("MS", &S::MS),
            Text("RG", &S::RG),
            Text("JX", &S::JX),
            Text("DPL", &S::DPL),
            Text("SN", &S::SN),
            Text("SC", &S::SC),
            Text("SJ", &S::SJ),
            Text("TS", &S::TS),
            Text("TSMM", &S::TSMM),
            Text("BD", &S::BD),
            Text("BDMAC", &S::BDMAC),
            Text("IP", &S::IP),
            Text("MAC", &S::MAC),
            Text("WGMAC", &S::WGMAC),
            Text("DNS", &S::DNS),
            Text("USER", &S::USER),
            Text("USER_MM", &S::USER_MM),
            Text("COM", &S::COM),
            Int("BTL", &S::BTL),
            Text("SM", &S::SM),
            Text("ZL", &S::ZL),
            Int("tj_sd", &S::tj_sd),
            Int("tb_sd", &S::tb_sd),
            Int("sx_sd", &S::sx_sd),
            Text("sd_size", &S::sd_size),
            Int("LD_SD", &S::LD_SD),
            Int("LD_SD_Z", &S::LD_SD_Z),
            Int("LD_1_K", &S::LD_1_K),
            Int("LD_1_J", &S::LD_1_J),
            Int("LD_1_Z", &S::LD_1_Z),
            Int("LD_2_K", &S::LD_2_K),
            Int("LD_2_J", &S::LD_2_J),
            Int("LD_2_Z", &S::LD_2_Z),
            Int("LD_3_K", &S::LD_3_K),
            Int("LD_3_J", &S::LD_3_J),
            Int("LD_3_Z", &S::LD_3_Z),
            Int("LD_4_K", &S::LD_4_K),
            Int("LD_4_J", &S::LD_4_J),
            Int("LD_4_Z", &S::LD_4_Z),
            Int("kg_en", &S::kg_en),
            Int("kg_1_k", &S::kg_1_k),
            Int("kg_1_g", &S::kg_1_g),
            Int("kg_2_k", &S::kg_2_k),
            Int("kg_2_g", &S::kg_2_g),
            Int("kg_3_k", &S::kg_3_k),
            Int("kg_3_g", &S::kg_3_g),
            Int("kg_4_k", &S::kg_4_k),
            Int("kg_4_g", &S::kg_4_g),
            Int("kg_5_k", &S::kg_5_k),
            Int("kg_5_g", &S::kg_5_g),
            Int("kg_6_k", &S::kg_6_k),
            Int("kg_6_g", &S::kg_6_g),
            Int("kg_7_k", &S::kg_7_k),
            Int("kg_7_g", &S::kg_7_g)};
}

// The table is made of fixed fields followed by generated per-byte entries. With the 229
// attributes the header states, this is 21 fixed, 16 y_rim and 192 rim_data entries.
XmlFieldTable<Prgrm> MakeProgramFields() {
    using P = Prgrm;
    // Bcolor is write-only: it is saved, but a loaded project keeps whatever Bcolor the record had
    // before reading.
    XmlFieldTable<P> table = {Text("Name", &P::Name),   Text("Time", &P::Time),
                              Flag("Over", &P::Over),   WriteOnlyText("Bcolor", &P::Bcolor),
                              Text("bk", &P::bk),       Int("bk_sd", &P::bk_sd),
                              Flag("bfqqc", &P::bfqqc), Flag("dsbf", &P::dsbf),
                              Flag("arq", &P::arq),     Int("nian", &P::nian),
                              Int("yue", &P::yue),      Int("ri", &P::ri),
                              Flag("axq", &P::axq),     Int("xq", &P::xq),
                              Flag("asj", &P::asj),     Int("shi", &P::shi),
                              Int("fen", &P::fen),      Int("miao", &P::miao),
                              Int("miao1", &P::miao1),  Byte("rim_w", &P::rim_w),
                              Byte("rim_h", &P::rim_h)};
    // This writes y_rim0 to y_rim15 from indices 0 to 15, so the y_rim array must hold at least 16
    // bytes.
    for (size_t i = 0; i < 16; ++i)
        table.push_back(ByteAt(QStringLiteral("y_rim%1").arg(i), &P::y_rim, i));
    // Columns form the outer loop and rows the inner one, so attributes are written column by
    // column. The two numbers are joined with no separator: column 2, row 35 gives "rim_data235",
    // and column 1, row 0 gives "rim_data10". The array slot comes from RimIndex, not from the
    // order of the entries.
    for (int c = 0; c < kRimColumns; ++c)
        for (int r = 0; r < kRimRows; ++r)
            table.push_back(ByteAt(QStringLiteral("rim_data%1%2").arg(c).arg(r), &P::rim_data,
                                   static_cast<size_t>(RimIndex(c, r))));
    return table;
}

// Window geometry uses the same x, y, w and h attribute names as the screen table, but each table
// is looked up on its own, so the names do not clash.
XmlFieldTable<Neir> MakeWindowFields() {
    using N = Neir;
    return {Text("Name", &N::Name),   Text("typet", &N::typet),
            Text("Biank", &N::Biank), Text("BiankColor", &N::BiankColor),
            Int("x", &N::x),          Int("y", &N::y),
            Int("w", &N::w),          Int("h", &N::h)};
}

}  // namespace

const XmlFieldTable<Scrn>& ScreenFields() {
    // A function-local static is initialized once, and C++ makes that initialization thread-safe.
    // The returned reference stays valid for the rest of the program, so callers may keep it.
    static const auto table = MakeScreenFields();
    return table;
}

const XmlFieldTable<Prgrm>& ProgramFields() {
    static const auto table = MakeProgramFields();
    return table;
}

const XmlFieldTable<Neir>& WindowFields() {
    static const auto table = MakeWindowFields();
    return table;
}

// FileN is a Path field: on reading, it is stored and then passed through MapStoredPath; the other
// fields are stored as read.
const XmlFieldTable<Tuw>& TuwFields() {
    static const XmlFieldTable<Tuw> table = {Path("FileN", &Tuw::FileN), Text("type", &Tuw::type),
                                             Text("bj", &Tuw::bj),       Text("tj", &Tuw::tj),
                                             Text("sd", &Tuw::sd),       Text("tl", &Tuw::tl),
                                             Flag("qc", &Tuw::qc)};
    return table;
}

// FileName is listed last, so it is the last attribute written, and it is the only field here that
// is remapped on reading.
const XmlFieldTable<Wenb>& WenbFields() {
    static const XmlFieldTable<Wenb> table = {Text("name", &Wenb::name),
                                              Text("bj", &Wenb::bj),
                                              Text("tj", &Wenb::tj),
                                              Text("sd", &Wenb::sd),
                                              Text("tl", &Wenb::tl),
                                              Flag("qc", &Wenb::qc),
                                              Path("FileName", &Wenb::FileName)};
    return table;
}

// Here the attribute called "name" is the path field, unlike in the Wenb and Biaog tables where
// "name" is plain text and FileName holds the path.
const XmlFieldTable<Dongh>& DonghFields() {
    static const XmlFieldTable<Dongh> table = {Path("name", &Dongh::name), Text("cis", &Dongh::cis),
                                               Text("gldys", &Dongh::gldys), Text("tl", &Dongh::tl),
                                               Text("bianh", &Dongh::bianh)};
    return table;
}

const XmlFieldTable<Biaog>& BiaogFields() {
    static const XmlFieldTable<Biaog> table = {Text("name", &Biaog::name),
                                               Text("bj", &Biaog::bj),
                                               Text("tj", &Biaog::tj),
                                               Text("sd", &Biaog::sd),
                                               Text("tl", &Biaog::tl),
                                               Flag("qc", &Biaog::qc),
                                               Path("FileName", &Biaog::FileName)};
    return table;
}

// wbFile is a flag, not text, so any nonzero byte in it is saved in the single "true" form.
const XmlFieldTable<DHWenb>& DHWenbFields() {
    using D = DHWenb;
    static const XmlFieldTable<D> table = {Flag("wbFile", &D::wbFile),
                                           Text("bj", &D::bj),
                                           Text("tj", &D::tj),
                                           Text("sd", &D::sd),
                                           Text("tl", &D::tl),
                                           Text("zit", &D::zit),
                                           Text("dax", &D::dax),
                                           Text("yans", &D::yans),
                                           Flag("b", &D::b),
                                           Flag("i", &D::i),
                                           Flag("u", &D::u),
                                           Text("offset", &D::offset),
                                           Path("FileName", &D::FileName)};
    return table;
}

const XmlFieldTable<JZWenb>& JZWenbFields() {
    using J = JZWenb;
    static const XmlFieldTable<J> table = {Text("hangj", &J::hangj),
                                           Text("zij", &J::zij),
                                           Text("duiq", &J::duiq),
                                           Text("bj", &J::bj),
                                           Text("zit", &J::zit),
                                           Text("dax", &J::dax),
                                           Text("yans", &J::yans),
                                           Flag("b", &J::b),
                                           Flag("i", &J::i),
                                           Flag("u", &J::u),
                                           Path("FileName", &J::FileName)};
    return table;
}

const XmlFieldTable<Shiz>& ShizFields() {
    using Z = Shiz;
    // Apart from the eight b/i/u flags, every field here is plain text, so numbers in this element
    // are saved and read as the strings the record holds.
    static const XmlFieldTable<Z> table = {Text("fengg", &Z::fengg),
                                           Text("gud", &Z::gud),
                                           Text("gud_zit", &Z::gud_zit),
                                           Text("gud_dax", &Z::gud_dax),
                                           Text("gud_yans", &Z::gud_yans),
                                           Flag("gud_b", &Z::gud_b),
                                           Flag("gud_i", &Z::gud_i),
                                           Flag("gud_u", &Z::gud_u),
                                           Text("shib_yans", &Z::shib_yans),
                                           Text("shib_x", &Z::shib_x),
                                           Text("shib_y", &Z::shib_y),
                                           Text("shib_xing", &Z::shib_xing),
                                           Text("fenb_yans", &Z::fenb_yans),
                                           Text("fenb_x", &Z::fenb_x),
                                           Text("fenb_y", &Z::fenb_y),
                                           Text("fenb_xing", &Z::fenb_xing),
                                           Text("shiz_yans", &Z::shiz_yans),
                                           Text("fenz_yans", &Z::fenz_yans),
                                           Text("miaoz_yans", &Z::miaoz_yans),
                                           Text("xiaos", &Z::xiaos),
                                           Text("nianf", &Z::nianf),
                                           Text("fenh", &Z::fenh),
                                           Text("gouc_n", &Z::gouc_n),
                                           Text("gouc_y", &Z::gouc_y),
                                           Text("gouc_r", &Z::gouc_r),
                                           Text("gouc_xq", &Z::gouc_xq),
                                           Text("gouc_s", &Z::gouc_s),
                                           Text("gouc_f", &Z::gouc_f),
                                           Text("gouc_m", &Z::gouc_m),
                                           Text("zit", &Z::zit),
                                           Text("dax", &Z::dax),
                                           Text("yans", &Z::yans),
                                           Flag("b", &Z::b),
                                           Flag("i", &Z::i),
                                           Flag("u", &Z::u)};
    return table;
}

const XmlFieldTable<Jis>& JisFields() {
    using J = Jis;
    // The style flags are listed as b, u, i here, unlike b, i, u elsewhere, and since entry order
    // is write order, this element's attributes come out in that order.
    static const XmlFieldTable<J> table = {Text("gud", &J::gud),
                                           Flag("tians", &J::tians),
                                           Flag("xiaos", &J::xiaos),
                                           Flag("fenz", &J::fenz),
                                           Flag("miao", &J::miao),
                                           Flag("duoh", &J::duoh),
                                           Text("zit", &J::zit),
                                           Text("dax", &J::dax),
                                           Text("yans", &J::yans),
                                           Flag("b", &J::b),
                                           Flag("u", &J::u),
                                           Flag("i", &J::i),
                                           Text("daod_nian", &J::daod_nian),
                                           Text("daod_yue", &J::daod_yue),
                                           Text("daod_ri", &J::daod_ri),
                                           Text("daod_shi", &J::daod_shi),
                                           Text("daod_fen", &J::daod_fen),
                                           Text("daod_miao", &J::daod_miao)};
    return table;
}

}  // namespace core
