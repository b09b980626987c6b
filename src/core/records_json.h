#pragma once
// Every field of the records as JSON, under the field's own name, for the
// probe tool and for tests that compare whole records. Bitmaps show as
// {"width", "height"}, streams as text. Passwords are masked unless asked for.

#include <QJsonObject>

#include "core/content_records.h"
#include "core/screen_records.h"
#include "core/window_records.h"

namespace core {

enum class Secrets { Masked, Clear };

QJsonObject ToJson(const Scrn& screen, Secrets secrets = Secrets::Masked);
QJsonObject ToJson(const Prgrm& program);
// The window with its content: "content" holds an array of items for the list
// kinds, one object for the one-record kinds, null when there is none.
QJsonObject ToJson(const Neir& window);
QJsonObject ToJson(const ClockLayout& layout);
QJsonObject ToJson(const Tuw& item);
QJsonObject ToJson(const Wenb& item);
QJsonObject ToJson(const Biaog& item);
QJsonObject ToJson(const Dongh& item);
QJsonObject ToJson(const DHWenb& content);
QJsonObject ToJson(const JZWenb& content);
QJsonObject ToJson(const Shiz& content);
QJsonObject ToJson(const Jis& content);

}  // namespace core
