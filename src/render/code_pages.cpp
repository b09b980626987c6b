/*
 * Maps RTF font charsets to Windows code pages, tells lead and trail bytes apart for the four
 * double-byte pages so a byte stream can be split into characters, and decodes bytes with Qt's
 * QStringDecoder. CodePageDecoder builds one decoder per code page on first use and keeps it in
 * its map, so later calls for the same page reuse it.
 */
#include "render/code_pages.h"

#include <string>

namespace render {

namespace {

// Only four pages have names of their own; every other number becomes "windows-<n>", so 1251 gives
// "windows-1251", and a name the codec does not know is caught by the validity check in Decode.
std::string CodecName(int codePage) {
    switch (codePage) {
        case 936:
            return "GBK";
        case 950:
            return "Big5";
        case 932:
            return "Shift_JIS";
        case 65001:
            return "UTF-8";
        default:
            return "windows-" + std::to_string(codePage);
    }
}

}  // namespace

int CodePageOfCharset(int charset) {
    switch (charset) {
        case 128:
            return 932;
        case 129:
            return 949;
        case 134:
            return 936;
        case 136:
            return 950;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
            return 1255;
        case 178:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        default:
            return 0;
    }
}

bool IsLeadByte(int codePage, unsigned char byte) {
    switch (codePage) {
        case 936:
        case 949:
        case 950:
            return byte >= 0x81 && byte <= 0xFE;
        case 932:
            return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        default:
            return false;
    }
}

bool IsTrailByte(int codePage, unsigned char byte) {
    switch (codePage) {
        case 936:
            return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
        case 950:
            return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
        case 932:
            return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
        case 949:
            return (byte >= 0x41 && byte <= 0x5A) || (byte >= 0x61 && byte <= 0x7A) ||
                   (byte >= 0x81 && byte <= 0xFE);
        // Single-byte pages have no trail bytes, just as IsLeadByte gives them no lead bytes.
        default:
            return false;
    }
}

QString CodePageDecoder::Decode(const QByteArray& bytes, int codePage) {
    // operator[] inserts an empty pointer for a page not seen before, and the null check below
    // then fills it.
    auto& decoder = decoders_[codePage];
    if (!decoder) {
        // Stateless: each call decodes its bytes on their own, so a double-byte character split
        // across two calls is not joined.
        decoder = std::make_unique<QStringDecoder>(CodecName(codePage).c_str(),
                                                   QStringConverter::Flag::Stateless);
        if (!decoder->isValid())
            decoder =
                std::make_unique<QStringDecoder>("windows-1252", QStringConverter::Flag::Stateless);
    }
    // Reached only when even the Windows-1252 decoder cannot be built; each byte then maps to the
    // code point of the same value.
    if (!decoder->isValid()) return QString::fromLatin1(bytes);
    return decoder->decode(bytes);
}

}  // namespace render
