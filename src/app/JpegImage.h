#pragma once
// JPEG data decoded with libjpeg.

#include <QImage>
#include <cstddef>

namespace kelv {

// The decoded picture, or a null image when the data is no JPEG the library can read.
QImage DecodeJpeg(const unsigned char* data, std::size_t size);

}  // namespace kelv
