/*
 * Generates the preset border pictures and writes them into the catalogue's folders.
 * StarterPicture maps an index to a motif function, a colour pair and a variant, then evaluates
 * the motif at each pixel. WriteStarterCatalogue walks StarterFolders, creates each page's folder
 * and saves consecutive indices as numbered BMP files. PixelOf turns each cell value into a pure
 * colour that ClassifyPixel reads back as the same value.
 */
#include "border/starter_presets.h"

#include <QBuffer>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <system_error>

#include "border/catalogue.h"
#include "core/file_io.h"
#include "platform/file_errors.h"

namespace border {

namespace {

enum Cell : int { Black = 0, Red = 1, Green = 2, Yellow = 3 };

// The main colour and the second one (black for a single-colour motif).
struct Colours {
    int main;
    int second;
};
// A pair whose second colour is Black makes a single-colour motif; the motifs then fall back to
// the main colour or leave those cells black.
constexpr std::array<Colours, 9> kColours = {{
    {Red, Black},
    {Green, Black},
    {Yellow, Black},
    {Red, Green},
    {Green, Red},
    {Red, Yellow},
    {Yellow, Red},
    {Green, Yellow},
    {Yellow, Green},
}};

// One motif: the cell at (column, row) of a height-row pattern, in variant v
// (0 .. 2: spacing and thickness).
struct MotifArgs {
    int column;
    int row;
    int height;
    int variant;
    Colours colours;
};
using Motif = int (*)(const MotifArgs&);

int Dots(const MotifArgs& a) {
    const int pitch = 3 + a.variant;
    const bool staggered = (a.row / 2) % 2 == 1;
    const int at = a.column + (staggered ? pitch / 2 : 0);
    // Only even rows carry dots, and rows 2 and 6 are shifted by half a pitch. With variant 0
    // (pitch 3), row 0 lights columns 0, 3 and 6, and row 2 lights columns 2, 5 and 8, alternating
    // colours.
    if (a.row % 2 != 0 || at % pitch != 0) return Black;
    return (at / pitch) % 2 == 0 ? a.colours.main
                                 : (a.colours.second ? a.colours.second : a.colours.main);
}

int Dashes(const MotifArgs& a) {
    const int length = 4 + 2 * a.variant;
    const int period = length + 2;
    const bool inner = a.row >= a.height / 2;
    // The inner half is shifted by half a period. Variant 0 has dashes of 4 in a period of 6:
    // outer rows light columns 0-3, inner rows columns 0 and 3-6.
    const int at = (a.column + (inner ? period / 2 : 0)) % period;
    if (at >= length) return Black;
    return inner && a.colours.second != Black ? a.colours.second : a.colours.main;
}

int Chevrons(const MotifArgs& a) {
    const int period = 6 + 2 * a.variant;
    const int middle2 = a.height - 1;  // twice the middle row
    // bend is a row's distance from the middle in whole rows. With height 8, rows 3 and 4 get 0
    // and rows 0 and 7 get 3, so the two lit columns move right towards the edges.
    const int bend = std::abs(2 * a.row - middle2) / 2;
    const int at = ((a.column - bend) % period + period) % period;
    if (at >= 2) return Black;
    // The double modulo above and the added 48 keep both results non-negative when column - bend
    // is below zero.
    const int which = ((a.column - bend + 48) / period) % 2;
    return which == 0 || a.colours.second == Black ? a.colours.main : a.colours.second;
}

int DoubleLines(const MotifArgs& a) {
    const int thickness = 1 + (a.variant == 2 ? 1 : 0);
    if (a.row < thickness) return a.colours.main;
    if (a.row >= a.height - thickness)
        return a.colours.second != Black ? a.colours.second : a.colours.main;
    // Between the lines: nothing, a dotted middle or a dashed one.
    if (a.variant == 0) return Black;
    const bool middle = a.row == a.height / 2 || a.row == (a.height - 1) / 2;
    if (!middle) return Black;
    const int second = a.colours.second != Black ? a.colours.second : a.colours.main;
    return a.column % 4 == 0 ? second : Black;
}

int Alternating(const MotifArgs& a) {
    const int block = 2 + a.variant;
    int band = a.column / block;
    if (a.variant == 2) band += a.row / std::max(1, a.height / 2);  // a checker
    return band % 2 == 0 ? a.colours.main : a.colours.second;
}

int RunningLight(const MotifArgs& a) {
    const int length = 3 + 2 * a.variant;
    if (a.column < length) return a.colours.main;
    // With variant 1 the light is columns 0-4 in main, then columns 5-6 in second, then every even
    // column of row 0.
    if (a.column < length + 2 && a.colours.second != Black) return a.colours.second;
    // The longer lights run along a thin track.
    return a.variant > 0 && a.row == 0 && a.column % 2 == 0 ? a.colours.main : Black;
}

int Stripes(const MotifArgs& a) {
    const int period = 4 + 2 * a.variant;
    // Adding the row slants the stripes: with period 4, (0, 0) and (1, 0) are main, while (2, 0)
    // and (1, 1) are second.
    const int at = (a.column + a.row) % period;
    return at < period / 2 ? a.colours.main : a.colours.second;
}

int Wave(const MotifArgs& a) {
    const int span = std::max(1, a.height - 1);
    const int phase = (a.column * (1 + a.variant % 2)) % (2 * span);
    // crest rises from row 0 to span and back. Height 8 gives span 7: column 3 has a crest of 3,
    // and column 10 one of 14 - 10 = 4. Variant 1 doubles the slope; variants 0 and 2 share it.
    const int crest = phase <= span ? phase : 2 * span - phase;
    if (a.row == crest) return a.colours.main;
    if (a.variant == 2) {
        // Two waves braided.
        if (a.row != a.height - 1 - crest) return Black;
        return a.colours.second != Black ? a.colours.second : a.colours.main;
    }
    // Under the wave, the second colour.
    return a.row > crest ? a.colours.second : Black;
}

constexpr std::array<Motif, 8> kMotifs = {Dots,        Dashes,       Chevrons, DoubleLines,
                                          Alternating, RunningLight, Stripes,  Wave};

// 8 motifs x 9 pairs x 3 variants give 216 pictures; larger indices repeat with that period.
constexpr int kMotifCount = static_cast<int>(kMotifs.size() * kColours.size() * 3);

QRgb PixelOf(int cell) {
    switch (cell) {
        case Red:
            return qRgb(255, 0, 0);
        case Green:
            return qRgb(0, 255, 0);
        case Yellow:
            return qRgb(255, 255, 0);
        default:
            return qRgb(0, 0, 0);
    }
}

}  // namespace

const std::vector<StarterFolder>& StarterFolders() {
    // Pages: 我的边框, 银行, 常用小, 常用中, 常用大. The three picker folders are
    // full pages; the small and the medium one draw different motifs.
    static const std::vector<StarterFolder> folders = {
        {0, 12, 24, 8, 180}, {1, 12, 24, 8, 120}, {2, 99, 24, 6, 0},
        {3, 99, 24, 6, 99},  {4, 99, 24, 8, 0},
    };
    return folders;
}

QImage StarterPicture(int index, int width, int height) {
    // Any index, negative included, maps into 0 .. 215. Index 80 then gives pair 8 (Yellow,
    // Green), motif 8 % 8 = 0 (Dots) and variant 80 / 72 = 1.
    const int k = ((index % kMotifCount) + kMotifCount) % kMotifCount;
    const int colours = static_cast<int>(kColours.size());
    const Motif motif = kMotifs[static_cast<size_t>((k / colours) % kMotifs.size())];
    const Colours pair = kColours[static_cast<size_t>(k % colours)];
    const int variant = k / (colours * static_cast<int>(kMotifs.size()));
    QImage picture(width, height, QImage::Format_RGB888);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            picture.setPixel(column, row, PixelOf(motif({column, row, height, variant, pair})));
    return picture;
}

core::Result<core::SaveWarning> WriteStarterCatalogue(const std::filesystem::path& presetRoot) {
    std::string warnings;
    for (const StarterFolder& folder : StarterFolders()) {
        const std::filesystem::path dir =
            presetRoot / kCataloguePages[static_cast<size_t>(folder.page)].folder;
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        if (error)
            return core::Failure{platform::FileErrorMessage(platform::FileAction::CreateFolder,
                                                            dir.string(),
                                                            platform::ErrnoReason(error.value()))};
        for (int n = 1; n <= folder.count; ++n) {
            const auto file = dir / (std::to_string(n) + ".bmp");
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            // File n.bmp holds picture folder.first + n - 1. It is encoded in memory before the
            // file is touched.
            if (!StarterPicture(folder.first + n - 1, folder.width, folder.height)
                     .save(&buffer, "BMP"))
                return core::Failure{platform::FileErrorMessage(
                    platform::FileAction::Write, file.string(), platform::kPictureNotEncoded)};
            auto written = core::WriteFileAtomically(file.string(), bytes);
            // A failed write returns at once, and files written before it stay in place. Warnings
            // from the writes collect into the returned SaveWarning.
            if (!written.ok()) return written;
            core::AddWarning(warnings, written.value());
        }
    }
    return core::SaveWarning(std::move(warnings));
}

}  // namespace border
