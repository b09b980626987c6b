#pragma once
// The size a BMP's info header gives, read from the bytes. The BMP decoder
// gives no size at all for a picture of more than 16384 x 16384 pixels, so
// such a file would be taken for no picture; its own header still names its
// size, which is what a picture refused for its size is told by.

#include <QByteArrayView>
#include <QSize>

namespace core {

// The width and height (taken as positive: a negative height is a picture
// stored top row first) the header of the BMP `bytes` gives; invalid when the
// bytes hold no BMP header.
QSize BmpHeaderSize(QByteArrayView bytes);

}  // namespace core
