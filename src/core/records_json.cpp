/*
 * Turns the project's records into JSON objects keyed by their own field names, each alongside the
 * picture size and play state that other stores hold for it. Each ToJson gathers its fields
 * through PUT, which uses the member name as the key and passes the value to the Value overload
 * set. Play counters are added through PUT_FROM. The PictureStore and PlayStore pointers may be
 * null; lookups then fall back to a default Bitmap, ItemPlay, WindowPlay, SectorSpan or
 * PreviewImage, so the same keys appear either way. A window's object nests its content through
 * ContentJson, which dispatches on the kind its variant holds.
 */
#include "core/records_json.h"

#include <QJsonArray>
#include <string>
#include <type_traits>

namespace core {

namespace {

// PUT calls Value on each field, so every field type must match one of these overloads; a field of
// a type with no overload does not compile.
QJsonValue Value(const std::string& text) {
    return QString::fromStdString(text);
}

template <class Number>
requires std::is_integral_v<Number> QJsonValue Value(Number n) {
    return static_cast<qint64>(n);
}

// A bitmap is reported by its size only; no pixel data reaches the JSON.
QJsonValue Value(const platform::Bitmap& bitmap) {
    return QJsonObject{{"width", bitmap.Width()}, {"height", bitmap.Height()}};
}

// The size of the picture drawn from `record`, 0 x 0 when there is none.
template <class Record>
QJsonValue PictureValue(const PictureStore* pictures, const Record& record) {
    // A null store and a record the store has no picture for both end in the default Bitmap.
    const platform::Bitmap* found = pictures != nullptr ? pictures->Find(record) : nullptr;
    return Value(found != nullptr ? *found : platform::Bitmap{});
}

QJsonValue Value(const ClockRect& r) {
    return QJsonObject{{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}};
}

template <class Element, size_t N>
QJsonValue Value(const std::array<Element, N>& values) {
    QJsonArray array;
    for (const auto& v : values) array.append(Value(v));
    return array;
}

QJsonValue Masked(const std::string& secret, Secrets secrets) {
    // Secrets::Clear shows the text as stored. Otherwise any non-empty secret becomes "***"
    // whatever its length, while an empty one stays empty, so an unset password can still be told
    // from a set one.
    if (secrets == Secrets::Clear || secret.empty()) return Value(secret);
    return QStringLiteral("***");
}

template <class Record>
ItemPlay ItemPlayOf(const PlayStore* play, const Record& record) {
    // Without a play store the record gets a default-constructed ItemPlay, so the play keys are
    // still written, holding its default values.
    return play != nullptr ? play->ItemOf(record) : ItemPlay{};
}

template <class Record>
SectorSpan SectorsOf(const PlayStore* play, const Record& record) {
    return play != nullptr ? play->SectorsOf(record) : SectorSpan{};
}

}  // namespace

// Puts the field under its own name.
#define PUT(field) o.insert(QStringLiteral(#field), Value(r.field))
// Puts a counter of the player or the offline build under its field's name.
#define PUT_FROM(state, field) o.insert(QStringLiteral(#field), Value(state.field))

QJsonObject ToJson(const Scrn& r, Secrets secrets, const PictureStore* pictures) {
    QJsonObject o;
    PUT(Name), PUT(Type), PUT(x), PUT(y), PUT(w), PUT(h), PUT(MS), PUT(RG), PUT(JX), PUT(DPL);
    PUT(SN), PUT(SC), PUT(SJ), PUT(TS), PUT(BD), PUT(BDMAC), PUT(WGMAC), PUT(DNS), PUT(USER);
    // The two passwords bypass PUT and go through Masked, so only they depend on `secrets`.
    o.insert("TSMM", Masked(r.TSMM, secrets));
    o.insert("USER_MM", Masked(r.USER_MM, secrets));
    PUT(IP), PUT(relayServerIp), PUT(cardPublicAddress), PUT(cardPublicPort), PUT(MAC), PUT(COM);
    PUT(BTL), PUT(SM), PUT(ZL), PUT(connected), PUT(tj_sd), PUT(tb_sd), PUT(sd_size), PUT(sx_sd);
    PUT(LD_SD), PUT(LD_SD_Z), PUT(LD_1_K), PUT(LD_1_J), PUT(LD_1_Z), PUT(LD_2_K), PUT(LD_2_J);
    PUT(LD_2_Z), PUT(LD_3_K), PUT(LD_3_J), PUT(LD_3_Z), PUT(LD_4_K), PUT(LD_4_J), PUT(LD_4_Z);
    PUT(kg_en), PUT(kg_1_k), PUT(kg_1_g), PUT(kg_2_k), PUT(kg_2_g), PUT(kg_3_k), PUT(kg_3_g);
    PUT(kg_4_k), PUT(kg_4_g), PUT(kg_5_k), PUT(kg_5_g), PUT(kg_6_k), PUT(kg_6_g), PUT(kg_7_k);
    PUT(kg_7_g), PUT(broadcastSend), PUT(programCount);
    o.insert("frame", PictureValue(pictures, r));
    return o;
}

QJsonObject ToJson(const Prgrm& r, const PlayStore* play) {
    const SectorSpan sectors = SectorsOf(play, r);
    QJsonObject o;
    PUT(Name), PUT(Time), PUT(Over), PUT(Bcolor), PUT(bk), PUT(bk_sd), PUT(rim_w), PUT(rim_h);
    PUT(y_rim), PUT(rim_data), PUT(bfqqc), PUT(dsbf), PUT(arq), PUT(nian), PUT(yue), PUT(ri);
    PUT(axq), PUT(xq), PUT(asj), PUT(shi), PUT(fen), PUT(miao), PUT(miao1), PUT(played);
    // PUT_FROM keys firstSector and sectorCount by their SectorSpan member names, so they sit
    // beside the record's own fields in one flat object.
    PUT_FROM(sectors, firstSector), PUT_FROM(sectors, sectorCount);
    return o;
}

QJsonObject ToJson(const ClockLayout& r) {
    QJsonObject o;
    PUT(fieldRects), PUT(analogRects), PUT(sectorsTotal), PUT(blockSectors), PUT(partFlags);
    return o;
}

QJsonObject ToJson(const Tuw& r, const PictureStore* pictures, const PlayStore* play) {
    const ItemPlay state = ItemPlayOf(play, r);
    QJsonObject o;
    PUT(FileN), PUT(type), PUT(bj), PUT(tj), PUT(sd), PUT(tl), PUT(lastPage), PUT_FROM(state, page);
    PUT_FROM(state, progress), PUT_FROM(state, done), PUT_FROM(state, prepared), PUT(qc);
    o.insert("bitmap", PictureValue(pictures, r));
    return o;
}

QJsonObject ToJson(const Wenb& r, const PictureStore* pictures, const PlayStore* play) {
    const ItemPlay state = ItemPlayOf(play, r);
    QJsonObject o;
    PUT(name), PUT(FileName), PUT(bj), PUT(tj), PUT(sd), PUT(tl), PUT(lastPage);
    PUT_FROM(state, page), PUT_FROM(state, progress), PUT_FROM(state, done);
    PUT_FROM(state, prepared), PUT(qc), PUT(stream);
    o.insert("bitmap", PictureValue(pictures, r));
    return o;
}

QJsonObject ToJson(const Biaog& r, const PictureStore* pictures, const PlayStore* play) {
    const ItemPlay state = ItemPlayOf(play, r);
    QJsonObject o;
    PUT(name), PUT(FileName), PUT(bj), PUT(tj), PUT(sd), PUT(tl), PUT(lastPage);
    PUT_FROM(state, page), PUT_FROM(state, progress), PUT_FROM(state, done);
    PUT_FROM(state, prepared), PUT(qc);
    o.insert("bitmap", PictureValue(pictures, r));
    return o;
}

QJsonObject ToJson(const Dongh& r, const PictureStore* pictures, const PlayStore* play) {
    const ItemPlay state = ItemPlayOf(play, r);
    QJsonObject o;
    PUT(name), PUT(cis), PUT(tl), PUT(bianh);
    // An animation's play state is written as its frame counters (plays, frameCount, frame,
    // extracted) rather than the page and progress that text items use.
    PUT_FROM(state, plays), PUT_FROM(state, frameCount), PUT_FROM(state, frame);
    PUT_FROM(state, done);
    PUT_FROM(state, extracted), PUT(gldys);
    o.insert("bitmap", PictureValue(pictures, r));
    return o;
}

QJsonObject ToJson(const DHWenb& r, const PictureStore* pictures, const PlayStore* play) {
    const ItemPlay state = ItemPlayOf(play, r);
    QJsonObject o;
    PUT(wbFile), PUT(FileName), PUT(bj), PUT(tj), PUT(sd), PUT(tl), PUT(zit), PUT(dax), PUT(yans);
    PUT(lastPage), PUT(tailWidth), PUT(b), PUT(i), PUT(u);
    PUT_FROM(state, page), PUT_FROM(state, progress), PUT_FROM(state, done);
    PUT(digitWidth), PUT(offset), PUT(stream);
    // A single-line text's picture goes under "strip", where the other items use "bitmap".
    o.insert("strip", PictureValue(pictures, r));
    return o;
}

QJsonObject ToJson(const JZWenb& r, const PictureStore* pictures, const PlayStore* play) {
    const ItemPlay state = ItemPlayOf(play, r);
    QJsonObject o;
    PUT(FileName), PUT(hangj), PUT(zij), PUT(duiq), PUT(bj), PUT(zit), PUT(dax), PUT(yans);
    PUT_FROM(state, progress), PUT_FROM(state, done), PUT(b), PUT(i), PUT(u), PUT(stream);
    o.insert("bitmap", PictureValue(pictures, r));
    return o;
}

// This overload takes no play store, so ContentJson calls it with pictures alone.
QJsonObject ToJson(const Shiz& r, const PictureStore* pictures) {
    QJsonObject o;
    PUT(fengg), PUT(gud), PUT(gud_zit), PUT(gud_dax), PUT(gud_yans), PUT(gud_b), PUT(gud_i);
    PUT(gud_u), PUT(shib_yans), PUT(shib_x), PUT(shib_y), PUT(shib_xing), PUT(fenb_yans);
    PUT(fenb_x), PUT(fenb_y), PUT(fenb_xing), PUT(shiz_yans), PUT(fenz_yans), PUT(miaoz_yans);
    PUT(xiaos), PUT(nianf), PUT(fenh), PUT(gouc_n), PUT(gouc_y), PUT(gouc_r), PUT(gouc_xq);
    PUT(gouc_s), PUT(gouc_f), PUT(gouc_m), PUT(zit), PUT(dax), PUT(yans), PUT(b), PUT(i), PUT(u);
    o.insert("bitmap", PictureValue(pictures, r));
    return o;
}

QJsonObject ToJson(const Jis& r, const PictureStore* pictures) {
    QJsonObject o;
    PUT(gud), PUT(tians), PUT(xiaos), PUT(fenz), PUT(miao), PUT(duoh), PUT(zit), PUT(dax);
    PUT(yans), PUT(b), PUT(i), PUT(u), PUT(daod_nian), PUT(daod_yue), PUT(daod_ri), PUT(daod_shi);
    PUT(daod_fen), PUT(daod_miao);
    o.insert("bitmap", PictureValue(pictures, r));
    return o;
}

namespace {

QJsonValue ContentJson(const WindowContent& content, const PictureStore* pictures,
                       const PlayStore* play) {
    // Dispatch by held kind: std::monostate gives null, and anything with Items() gives an array
    // of its items' objects. A unique_ptr gives null when empty, and otherwise gives the record's
    // object.
    return std::visit(
        [&](const auto& held) -> QJsonValue {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, std::monostate>) {
                return QJsonValue::Null;
            } else if constexpr (requires { held.Items(); }) {
                QJsonArray items;
                for (const auto& item : held.Items()) items.append(ToJson(*item, pictures, play));
                return items;
            } else {
                if (!held) return QJsonValue::Null;
                // The requires-expression picks the three-argument ToJson where one exists. A
                // record such as Shiz or Jis, whose ToJson takes only a picture store, is
                // therefore called without play state.
                if constexpr (requires { ToJson(*held, pictures, play); })
                    return ToJson(*held, pictures, play);
                else
                    return ToJson(*held, pictures);
            }
        },
        content);
}

}  // namespace

QJsonObject ToJson(const Neir& r, const PictureStore* pictures, const PlayStore* play) {
    // Window play, sectors and preview image each fall back to their default when the matching
    // store is null, and the image does the same when FindWindow finds nothing.
    const WindowPlay state = play != nullptr ? play->WindowOf(r) : WindowPlay{};
    const SectorSpan sectors = SectorsOf(play, r);
    const PreviewImage* found = pictures != nullptr ? pictures->FindWindow(r) : nullptr;
    const PreviewImage image = found != nullptr ? *found : PreviewImage{};
    QJsonObject o;
    PUT(Name), PUT(typet), PUT(Biank), PUT(BiankColor), PUT(x), PUT(y), PUT(w), PUT(h);
    PUT(pickedEffect), PUT_FROM(state, done), PUT_FROM(state, stay);
    PUT_FROM(sectors, firstSector), PUT_FROM(sectors, sectorCount), PUT(pageCount);
    o.insert("content", ContentJson(r.content, pictures, play));
    // The preview image is written as its placement (left, top) and its picture's size.
    o.insert("image", QJsonObject{{"left", image.left},
                                  {"top", image.top},
                                  {"width", image.picture.Width()},
                                  {"height", image.picture.Height()}});
    // clockLayout is null unless the window holds a layout.
    o.insert("clockLayout", r.clockLayout ? QJsonValue(ToJson(*r.clockLayout)) : QJsonValue::Null);
    return o;
}

#undef PUT_FROM
#undef PUT

}  // namespace core
