#pragma once

namespace kelv {

// The program icon of the About box, JPEG data.
extern const unsigned char kProgramIconJpeg[];
extern const unsigned long kProgramIconJpegSize;

}  // namespace kelv
