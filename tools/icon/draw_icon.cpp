// Draws the program icon (app/ProgramIcon.cpp).
//   draw_program_icon                 JPEG on the About box's silver, 64 pixels, to standard
//                                     output (kept in src/app/ProgramIconData.cpp, see
//                                     make_icon_data.sh)
//   draw_program_icon --png SIZE FILE PNG with a transparent background, SIZE pixels square
//                                     (the desktop menu's icons, written at build time)

#include <QBuffer>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/ProgramIcon.h"

// Painting into an image needs no application object (and so no display).
int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--png") == 0) {
        const int size = std::atoi(argv[2]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "draw_program_icon: size %s is not from 8 to 1024\n", argv[2]);
            return 2;
        }
        if (!kelv::DrawProgramIcon(size).save(QString::fromLocal8Bit(argv[3]), "PNG")) {
            std::fprintf(stderr, "draw_program_icon: cannot write %s\n", argv[3]);
            return 1;
        }
        return 0;
    }
    if (argc != 1) {
        std::fprintf(stderr, "usage: draw_program_icon [--png SIZE FILE]\n");
        return 2;
    }
    const QImage image =
        kelv::DrawProgramIcon(64, QColor(0xC0, 0xC0, 0xC0)).convertToFormat(QImage::Format_RGB32);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPG", 92)) return 1;
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    return 0;
}
