#pragma once
// Windows code pages and RTF font charsets, decoded through Qt's codecs.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <map>
#include <memory>

namespace render {

// The code page of an RTF font charset (134 GB2312 -> 936 ...); 0 for the
// charsets that follow the document's \ansicpg.
int CodePageOfCharset(int charset);

// Double-byte code pages (936, 950, 932, 949): whether a byte starts a
// double-byte character, and whether a byte can be its second byte.
bool IsLeadByte(int codePage, unsigned char byte);
bool IsTrailByte(int codePage, unsigned char byte);

// Decodes bytes of Windows code pages, keeping one decoder per code page. An
// unknown code page decodes as Windows-1252.
class CodePageDecoder {
  public:
    QString Decode(const QByteArray& bytes, int codePage);

  private:
    std::map<int, std::unique_ptr<QStringDecoder>> decoders_;
};

}  // namespace render
