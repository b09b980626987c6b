#pragma once
// Whole-file reads and atomic writes for the project files, their item files,
// led_config.ini and the other files the program writes. A failure says in
// the program's words what failed, the file's name and the system's reason.
//
// A write counts only once its bytes are on disk: every write is checked and
// the file synced before it takes its name, so a full disk never puts an
// empty or cut file in place of the earlier one, which stays as it was, byte
// for byte.

#include <QByteArray>
#include <QImage>
#include <functional>
#include <string>

#include "core/result.h"
#include "platform/files/save_warning.h"

class QIODevice;

namespace core {

// Reads a regular file of at most maxBytes, in pieces. Anything else
// (missing, a FIFO, a device, a socket, a folder) fails at once with the open
// error, without waiting on the name; a larger file fails with TooLargeError
// before anything of it is read. Each reader gives the largest file it can
// use (core/document_limits.h).
Result<QByteArray> ReadWholeFile(const std::string& path, qint64 maxBytes);

// The first bytes of a regular file, at most `count` of them (fewer for a
// shorter file); anything else fails at once as with ReadWholeFile.
Result<QByteArray> ReadFileHead(const std::string& path, qint64 count);

// A picture from a regular file (refused at once otherwise, as by
// ReadWholeFile), decoded by its content or as `format` when given. The
// image is null when the bytes do not decode. A file above
// kMaxPictureFileBytes is refused as too large before it is read; a picture
// whose header gives more than kMaxPicturePixels is refused naming its size
// (TooManyPixelsError) before it is decoded, and any picture within them
// decodes, however much of the decoder's memory it takes; a JPEG's size is
// read from its frame header where the decoder gives none, so a JPEG past
// the decoder's sides is refused naming its size too (JpegTooWideError). A
// picture that cannot be decoded for lack of memory fails saying so
// (PictureOutOfMemoryError). A JPEG of more
// kept segments, kept bytes or scans than the decoder can take in time
// (core/jpeg_markers.h) is refused before it is decoded.
Result<QImage> ReadPictureFile(const std::string& path, const char* format = nullptr);
// The same, and bytes that do not decode fail too (NotAPictureError). The
// one reader of the pictures a window shows, whichever path draws them.
Result<QImage> ReadValidPicture(const std::string& path, const char* format = nullptr);
// The same, a null image for any failure.
QImage ReadPictureOrNull(const std::string& path, const char* format = nullptr);

// Whether a file is synced to the medium before it takes its name. The
// user's files are; files the program makes again whenever they are missing
// (extracted GIF frames, the probe's pictures) are only written and closed,
// which is what a full disk needs checked, without a sync for each of many.
enum class Sync { ToDisk, Flushed };

// What a save that counts still has to say: its folder could not be synced
// after the rename, so a power cut might undo it. Mostly empty; never a
// failure. Every save gives one, and the caller takes it (Take()) to show it
// or hand it on: one dropped unread fails an assertion.
using SaveWarning = platform::SaveWarning;

// Takes `warning` and adds it to `warnings`, a line each; nothing when empty.
void AddWarning(std::string& warnings, SaveWarning& warning);

// Writes by the program's one set of rules for saves (platform/files/
// atomic_file.h): through a temporary file renamed over the target, so a
// failed write leaves the previous file as it was and no temporary file
// behind; a path that is, or links to, anything but a regular file is
// refused ("不是普通文件"); a link to a regular file stays and its target is
// written. A save that counts gives its warning.
Result<SaveWarning> WriteFileAtomically(const std::string& path, const QByteArray& bytes);

// The same for a file written piece by piece: `fill` writes into the device
// and answers false to give up (nothing is then changed on disk).
using FileFiller = std::function<bool(QIODevice& file)>;
Result<SaveWarning> WriteFileAtomically(const std::string& path, const FileFiller& fill,
                                        Sync sync = Sync::ToDisk);

// Makes a new file at `path` holding `bytes`, by the same rules, only where
// no file is: a name taken when the write begins or by the time the file
// would take it fails the write (`nameTaken` then says so) and replaces
// nothing. An item file of a save is made so (project_save.h).
Result<SaveWarning> WriteNewFile(const std::string& path, const QByteArray& bytes,
                                 bool* nameTaken = nullptr);

// An image in `format` ("bmp", "png"), written atomically as above.
Result<SaveWarning> WriteImageFile(const std::string& path, const QImage& image, const char* format,
                                   Sync sync = Sync::ToDisk);

// The failure of a file above the size its reader takes, naming it; given
// before anything of the file is read.
Failure TooLargeError(const std::string& path);
// Whether `failure` is that of `path` being too large.
bool IsTooLarge(const Failure& failure, const std::string& path);

// The failure of a picture whose header gives more pixels than
// kMaxPicturePixels, naming the file, its size and the limit.
Failure TooManyPixelsError(const std::string& path, int width, int height);

// The failure of a JPEG whose header gives a side longer than the JPEG
// decoder reads (kMaxJpegSide), naming the file, its size and the limit.
Failure JpegTooWideError(const std::string& path, int width, int height);

// The failure of a file read whole whose bytes are no picture, naming it.
Failure NotAPictureError(const std::string& path);

// The failure of a picture that could not be decoded for lack of memory,
// naming it.
Failure PictureOutOfMemoryError(const std::string& path);

// The failure of a file that could not be written, naming it.
Failure WriteError(const std::string& path, const std::string& reason);

}  // namespace core
