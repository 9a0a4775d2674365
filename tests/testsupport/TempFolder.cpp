#include "TempFolder.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "support/Cp1251.h"
#include "testsupport/RemoveTree.h"

namespace kelv::test {

namespace {

#ifdef _WIN32
// mkdtemp of the C library that Windows lacks: a fresh name, made by this call only.
char* mkdtemp(char* pattern) {
    static std::random_device seed;
    static std::mt19937 random(seed());
    const size_t length = std::strlen(pattern);
    if (length < 6) return nullptr;
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        for (size_t i = length - 6; i < length; ++i) pattern[i] = kLetters[random() % 36];
        std::error_code ec;
        if (std::filesystem::create_directory(pattern, ec)) return pattern;
    }
    return nullptr;
}
#endif

}  // namespace

TempFolder::TempFolder(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed: " + pattern);
    path_ = pattern + "/";
}

TempFolder::~TempFolder() {
    RemoveTree(path_);
}

std::string TempFolder::cp1251() const {
    return Utf8ToCp1251(path_);
}

namespace {

// A UTF-8 path as the file system takes it (on Windows, UTF-16; not the ANSI code page).
std::filesystem::path Utf8Path(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(Utf8Path(path), std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write fixture " + path);
    out << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(Utf8Path(path), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

}  // namespace kelv::test
