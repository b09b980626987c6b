// The segments of a JPEG that the decoder keeps, counted before it decodes:
// a file of many tiny comments is refused by their number, a real picture
// with its comments reads as before.
#include "core/jpeg_markers.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include "../support/qt_app.h"
#include "core/document_limits.h"
#include "core/file_io.h"

namespace {

QByteArray Segment(uint8_t marker, const QByteArray& body) {
    const int length = static_cast<int>(body.size()) + 2;
    QByteArray out("\xFF");
    out += static_cast<char>(marker);
    out += static_cast<char>(length >> 8);
    out += static_cast<char>(length & 0xFF);
    return out + body;
}

// SOI, `count` comment segments "ab", EOI.
QByteArray Comments(int count) {
    QByteArray out("\xFF\xD8");
    const QByteArray comment = Segment(0xFE, "ab");
    out.reserve(out.size() + comment.size() * count + 2);
    for (int i = 0; i < count; ++i) out += comment;
    return out + QByteArray("\xFF\xD9");
}

TEST(JpegSegments, CountsWhatTheDecoderKeepsAndStopsWhereTheFileStops) {
    const QByteArray scan = Segment(0xDA, QByteArray(10, '\x01')) +
                            QByteArray("\x12\xFF\x00\x34\xFF\xD3\x56", 7);  // stuffed byte, restart
    const std::pair<QByteArray, int64_t> cases[] = {
        {Comments(0), 0},
        {Comments(3), 3},
        // Exif and ICC are kept, other application segments are not.
        {QByteArray("\xFF\xD8") + Segment(0xE1, "x") + Segment(0xE2, "y") + Segment(0xE0, "z") +
             Segment(0xED, "w"),
         2},
        // Fill bytes before a marker.
        {QByteArray("\xFF\xD8\xFF\xFF\xFF") + Segment(0xFE, "a").mid(1), 1},
        // Segments between the scans of a progressive picture count too.
        {QByteArray("\xFF\xD8") + scan + Segment(0xFE, "a") + scan + Segment(0xFE, "b"), 2},
        // Nothing after the end marker.
        {Comments(2) + Segment(0xFE, "late"), 2},
        // A cut length ends the walk; one below its own two bytes holds
        // nothing, and the decoder goes on after it.
        {QByteArray("\xFF\xD8") + Segment(0xFE, "a") + QByteArray("\xFF\xFE\x00", 3), 1},
        {QByteArray("\xFF\xD8\xFF\xFE\x00\x01", 6) + Segment(0xFE, "a"), 1},
        {QByteArray("GIF89a"), 0},
        {QByteArray(), 0},
    };
    for (const auto& [bytes, kept] : cases)
        EXPECT_EQ(core::CountKeptJpegSegments(bytes, 1000), kept) << bytes.toHex().toStdString();
    EXPECT_EQ(core::CountKeptJpegSegments(Comments(50), 7), 7);
}

// The decoder passes over bytes that start no marker wherever it meets them
// (after the start of image, between segments, in or after a scan's coded
// data) and decodes what follows: the segments behind them count as well.
TEST(JpegSegments, BytesThatStartNoMarkerHideNothingBehindThem) {
    const QByteArray start("\xFF\xD8");
    const QByteArray a = Segment(0xFE, "a");
    const QByteArray b = Segment(0xFE, "b");
    // A scan's header and coded data with a stuffed zero and a restart.
    const QByteArray scan =
        Segment(0xDA, QByteArray(10, '\x01')) + QByteArray("\x12\xFF\x00\x34\xFF\xD3\x56", 7);
    const struct {
        const char* shape;
        QByteArray bytes;
        int64_t kept;
        int64_t scans;
    } cases[] = {
        {"a zero after the start", start + QByteArray(1, '\0') + a + b, 2, 0},
        {"text between segments", start + a + "junk" + b, 2, 0},
        {"a stray byte before a scan", start + a + "\x07" + scan + b, 2, 1},
        {"fill bytes and a stuffed zero between segments",
         start + a + QByteArray("\xFF\xFF\xFF\x00\x33", 5) + b, 2, 0},
        {"fill before a restart and stuffing in coded data",
         start + scan + QByteArray("\xFF\xFF\xD0\x00\xFF\x00", 6) + b + scan, 1, 2},
        // A reserved code carries no length: what follows it is read.
        {"a reserved code in coded data", start + scan + "\xFF\x02" + b, 1, 1},
        {"bytes after the coded data", start + scan + "tail" + b + "\x01" + scan, 1, 2},
        {"a stray byte before the end", start + a + "\x01\xFF\xD9" + b, 1, 0},
        {"a second start ends the walk", start + a + start + b, 1, 0},
        {"a marker start as the last byte", start + a + "\x05\xFF", 1, 0},
        {"stray bytes only", start + QByteArray(64, '\x42'), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const core::JpegSegments found = core::CountJpegSegments(c.bytes, 1000);
        EXPECT_EQ(found.kept, c.kept) << c.bytes.toHex().toStdString();
        EXPECT_EQ(found.scans, c.scans) << c.bytes.toHex().toStdString();
    }
}

TEST(JpegSegments, AFileOfMoreThanTheLimitIsRefusedNamingItAndTheReason) {
    QTemporaryDir folder;
    const std::string path = folder.filePath("many.jpg").toStdString();
    const std::pair<int, bool> cases[] = {
        {static_cast<int>(core::kMaxKeptJpegSegments), true},
        {static_cast<int>(core::kMaxKeptJpegSegments) + 1, false},
        {100'000, false},
    };
    for (const auto& [count, accepted] : cases) {
        SCOPED_TRACE(count);
        const QByteArray bytes = Comments(count);
        EXPECT_EQ(core::CheckJpegSegments(bytes, path).ok(), accepted);
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const auto read = core::ReadPictureFile(path);
        ASSERT_EQ(read.ok(), accepted);
        if (accepted) continue;
        EXPECT_NE(read.failure().message.find(path), std::string::npos) << read.failure().message;
        EXPECT_NE(read.failure().message.find("JPEG 图片的注释和附加数据段超过 4096 段"),
                  std::string::npos)
            << read.failure().message;
    }
}

// SOI, `count` scans of one byte of data each, EOI.
QByteArray Scans(int count) {
    QByteArray out("\xFF\xD8");
    const QByteArray scan = Segment(0xDA, QByteArray(10, '\x01')) + QByteArray("\x00", 1);
    for (int i = 0; i < count; ++i) out += scan;
    return out + QByteArray("\xFF\xD9");
}

// The JPEG with a byte that starts no marker after its start marker.
QByteArray WithStrayByte(QByteArray jpeg) {
    return jpeg.insert(2, '\0');
}

// SOI, `count` comment segments of the largest size, EOI.
QByteArray LargestComments(int count) {
    QByteArray out("\xFF\xD8");
    const QByteArray comment = Segment(0xFE, QByteArray(65533, 'c'));
    out.reserve(out.size() + comment.size() * count + 2);
    for (int i = 0; i < count; ++i) out += comment;
    return out + QByteArray("\xFF\xD9");
}

// Each scan of a progressive JPEG walks the whole picture again, and the
// kept segments stay in memory: a file of many scans, or of many bytes of
// comments, is refused before it is decoded, naming the count and the limit.
TEST(JpegSegments, ScansAndKeptBytesPastTheirLimitsAreRefusedNamingThem) {
    EXPECT_EQ(core::CountJpegSegments(Scans(3), 1000).scans, 3);
    EXPECT_EQ(core::CountJpegSegments(Comments(3), 1000).keptBytes, 6);
    const int64_t limitScans = core::kMaxJpegScans;
    const int64_t fullComments = core::kMaxKeptJpegBytes / 65533;
    const int64_t keptBytes = (fullComments + 1) * 65533;
    const struct {
        QByteArray bytes;
        std::string reason;  // empty: not refused here
    } cases[] = {
        {Scans(static_cast<int>(limitScans)), ""},
        {Scans(static_cast<int>(limitScans) + 1), "JPEG 图片有 101 遍扫描，超过 100 遍"},
        {Scans(10'000), "JPEG 图片有 10000 遍扫描，超过 100 遍"},
        {LargestComments(static_cast<int>(fullComments)), ""},
        {LargestComments(static_cast<int>(fullComments) + 1),
         "JPEG 图片的注释和附加数据有 " + std::to_string(keptBytes) + " 字节，超过 " +
             std::to_string(core::kMaxKeptJpegBytes) + " 字节"},
        // A stray byte the decoder passes over hides none of them.
        {WithStrayByte(Scans(1'000)), "JPEG 图片有 1000 遍扫描，超过 100 遍"},
        {WithStrayByte(LargestComments(static_cast<int>(fullComments) + 1)),
         "JPEG 图片的注释和附加数据有 " + std::to_string(keptBytes) + " 字节，超过 " +
             std::to_string(core::kMaxKeptJpegBytes) + " 字节"},
        {WithStrayByte(Comments(static_cast<int>(core::kMaxKeptJpegSegments) + 1)),
         "JPEG 图片的注释和附加数据段超过 4096 段"},
    };
    QTemporaryDir folder;
    const std::string path = folder.filePath("p.jpg").toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        const auto checked = core::CheckJpegSegments(c.bytes, path);
        ASSERT_EQ(checked.ok(), c.reason.empty());
        if (!checked.ok())
            EXPECT_EQ(checked.failure().message, "无法打开文件“" + path + "”：" + c.reason);
    }
    // The picture reader refuses it before decoding.
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Scans(10'000));
    file.close();
    const auto read = core::ReadPictureFile(path);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.failure().message,
              "无法打开文件“" + path + "”：JPEG 图片有 10000 遍扫描，超过 100 遍");
}

// A progressive JPEG of 64 x 32 pixels as Qt writes it.
QByteArray ProgressiveJpeg() {
    testsupport::EnsureQtApp<QGuiApplication>();
    QImage picture(64, 32, QImage::Format_RGB888);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) picture.setPixelColor(x, y, QColor(x * 4, y * 8, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setProgressiveScanWrite(true);
    EXPECT_TRUE(writer.write(picture));
    return bytes;
}

TEST(JpegSegments, ARealProgressivePictureReads) {
    const QByteArray bytes = ProgressiveJpeg();
    const int64_t scans = core::CountJpegSegments(bytes, 1000).scans;
    EXPECT_GT(scans, 1);
    EXPECT_LE(scans, core::kMaxJpegScans);
    EXPECT_TRUE(core::CheckJpegSegments(bytes, "p.jpg").ok());
}

// What the walk passes over the decoder passes over too: a real progressive
// picture with stray bytes after its start and before its first scan still
// decodes, and the walk finds every scan it has without them.
TEST(JpegSegments, ARealPictureWithStrayBytesDecodesAndCountsAllItsScans) {
    const QByteArray bytes = ProgressiveJpeg();
    QByteArray stray = bytes;
    stray.insert(static_cast<qsizetype>(stray.indexOf("\xFF\xDA")), "junk");
    stray.insert(2, '\0');
    QImage decoded;
    ASSERT_TRUE(decoded.loadFromData(stray, "jpg"));
    EXPECT_EQ(decoded.size(), QSize(64, 32));
    const int64_t scans = core::CountJpegSegments(bytes, 1000).scans;
    EXPECT_GT(scans, 1);
    EXPECT_EQ(core::CountJpegSegments(stray, 1000).scans, scans);
}

TEST(JpegSegments, ARealPictureWithCommentsStillReads) {
    testsupport::EnsureQtApp<QGuiApplication>();
    QImage picture(16, 8, QImage::Format_RGB888);
    picture.fill(QColor(200, 30, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setText("Author", "vorlenta");
    writer.setText("Title", "sign");
    ASSERT_TRUE(writer.write(picture));
    EXPECT_EQ(core::CountKeptJpegSegments(bytes, 1000), 2);

    QTemporaryDir folder;
    const std::string path = folder.filePath("real.jpg").toStdString();
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const auto read = core::ReadPictureFile(path);
    ASSERT_TRUE(read.ok()) << read.failure().message;
    EXPECT_EQ(read.value().size(), QSize(16, 8));
}

}  // namespace
