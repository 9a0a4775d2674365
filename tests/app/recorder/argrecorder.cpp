// A stand-in program for the test run: writes its arguments, one per line, to the file named by
// the environment variable ARGRECORDER_OUT (written to a temporary name and renamed, so the
// file appears complete), then ends. When WINEPREFIX is set, a last line "WINEPREFIX=" and its
// value follows: the recorder also stands in for wine.

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const char* out = std::getenv("ARGRECORDER_OUT");
    if (!out) return 2;
    const std::string temp = std::string(out) + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return 3;
    for (int i = 1; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
    if (const char* prefix = std::getenv("WINEPREFIX")) std::fprintf(f, "WINEPREFIX=%s\n", prefix);
    std::fclose(f);
    return std::rename(temp.c_str(), out) == 0 ? 0 : 4;
}
