#pragma once
// Every field of the records as JSON, under the field's own name, for the
// probe tool and for tests that compare whole records. Streams show as text.
// Passwords are masked unless asked for. The pictures drawn from a record
// (picture_store.h) show under the names "bitmap", "strip", "frame" and
// "image" as {"width", "height"}, from `pictures` (0 x 0 when none is given
// or it holds none). What the player and the offline build counted
// (play_store.h) shows under the field names the records once had, from
// `play` (0 when none is given or it holds none).

#include <QJsonObject>

#include "core/content_records.h"
#include "core/picture_store.h"
#include "core/play_store.h"
#include "core/screen_records.h"
#include "core/window_records.h"

namespace core {

enum class Secrets { Masked, Clear };

QJsonObject ToJson(const Scrn& screen, Secrets secrets = Secrets::Masked,
                   const PictureStore* pictures = nullptr);
QJsonObject ToJson(const Prgrm& program, const PlayStore* play = nullptr);
// The window with its content: "content" holds an array of items for the list
// kinds, one object for the one-record kinds, null when there is none.
QJsonObject ToJson(const Neir& window, const PictureStore* pictures = nullptr,
                   const PlayStore* play = nullptr);
QJsonObject ToJson(const ClockLayout& layout);
QJsonObject ToJson(const Tuw& item, const PictureStore* pictures = nullptr,
                   const PlayStore* play = nullptr);
QJsonObject ToJson(const Wenb& item, const PictureStore* pictures = nullptr,
                   const PlayStore* play = nullptr);
QJsonObject ToJson(const Biaog& item, const PictureStore* pictures = nullptr,
                   const PlayStore* play = nullptr);
QJsonObject ToJson(const Dongh& item, const PictureStore* pictures = nullptr,
                   const PlayStore* play = nullptr);
QJsonObject ToJson(const DHWenb& content, const PictureStore* pictures = nullptr,
                   const PlayStore* play = nullptr);
QJsonObject ToJson(const JZWenb& content, const PictureStore* pictures = nullptr,
                   const PlayStore* play = nullptr);
QJsonObject ToJson(const Shiz& content, const PictureStore* pictures = nullptr);
QJsonObject ToJson(const Jis& content, const PictureStore* pictures = nullptr);

}  // namespace core
