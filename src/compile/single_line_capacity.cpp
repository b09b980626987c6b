/*
 * Counts a single-line window's offline data by serialising one blank page of the screen's size
 * into a memory sink. It multiplies that by the pages a strip of the given width makes and
 * compares the bytes with the card's storage. The renderer takes the result as a callback, before
 * it draws.
 */
#include "compile/single_line_capacity.h"

#include "core/content_records.h"
#include "core/playlist_edits.h"
#include "encode/offline_records.h"
#include "encode/offline_window.h"
#include "encode/serialize_by_effect.h"

namespace compile {

std::optional<uint64_t> SingleLinePageSectors(const core::Scrn& screen, const core::Neir& window) {
    const auto* text = window.Content<core::DHWenb>();
    if (text == nullptr || screen.w <= 0 || screen.h <= 0) return std::nullopt;
    const encode::PageHeader header =
        encode::ItemPageHeader(text->bj, text->tj, text->sd, text->tl);
    // Every order writes the same count whatever the pixels are, so one
    // black page tells it for all.
    encode::MemorySectorSink sink;
    encode::WindowRowMasks masks;
    const std::vector<uint8_t> maskBytes = encode::WindowRowMasksOf(screen, window);
    masks.Store(maskBytes.data(), maskBytes.size());
    encode::PagePlaneBuffers planes;
    const platform::Bitmap page(screen.w, screen.h);
    // A failed serialisation gives no count, so the capacity check stands aside instead of
    // refusing.
    if (!encode::SerializeByEffect(header.effect, page, window, {screen, sink, masks, planes}).ok())
        return std::nullopt;
    // The one added sector is the page header; e.g. a page whose serialised data writes 12 sectors
    // counts 13.
    return uint64_t{1} + sink.SectorsWritten();
}

std::optional<std::string> SingleLineCapacityRefusal(const core::Scrn& screen,
                                                     const core::Neir& window, int64_t stripWidth) {
    if (!core::IsPlainOfflineMode(screen.MS) || window.w <= 0 || stripWidth <= 0)
        return std::nullopt;
    const auto storage = encode::DecimalValue(screen.sd_size);
    if (!storage) return std::nullopt;
    const auto perPage = SingleLinePageSectors(screen, window);
    if (!perPage) return std::nullopt;
    // Integer division drops a partial page: a strip 1000 pixels wide in a window 128 wide gives 7
    // pages.
    const uint64_t pages = static_cast<uint64_t>(stripWidth / window.w);
    const uint64_t bytes = pages * *perPage * encode::kSectorSize;
    // A fit that cannot be decided counts as fitting (`value_or(true)`), so only a definite
    // overflow refuses.
    if (encode::FitsCardStorage(screen.sd_size, bytes).value_or(true)) return std::nullopt;
    return "单行文本窗口“" + window.Name + "”的数据需要" +
           std::to_string(encode::NeededCardKilobytes(bytes)) + "KB，超过存储卡容量" +
           std::to_string(*storage) + "KB，请缩短文本或者更换更大容量的存储卡!";
}

render::StripWidthCheck SingleLineStripCheck(const core::Scrn& screen, const core::Neir& window) {
    // The check holds references to `screen` and `window`, so both must outlive it.
    return [&screen, &window](int64_t stripWidth) -> core::Result<void> {
        if (auto refusal = SingleLineCapacityRefusal(screen, window, stripWidth))
            return core::Failure{*refusal};
        return core::Done();
    };
}

}  // namespace compile
