// The file layer on Windows paths: drive letters in either case and with either separator,
// shares, paths longer than 260 characters, Russian names made by another program, and the
// replacement of a file another program holds open. Built for Windows only (run under wine).

#ifdef _WIN32

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ScratchFolder.h"
#include "support/Cp1251.h"
#include "support/FileError.h"
#include "support/Files.h"
#include "support/Ini.h"
#include "support/NativeFiles.h"
#include "support/WindowsApi.h"

namespace kelv {
namespace {

using test::ScratchFolder;

// The scratch folder in Windows form ("C:\...\"), as the program holds paths on Windows.
std::string WindowsFolder(const ScratchFolder& dir) {
    std::string path = Utf8ToCp1251(dir.path());
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path;
}

std::wstring Wide(const std::string& cp1251) {
    std::wstring out(cp1251.size() * 2 + 1, L'\0');
    const int n = MultiByteToWideChar(1251, 0, cp1251.data(), static_cast<int>(cp1251.size()),
                                      out.data(), static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

TEST(WindowsPaths, DriveLettersInEitherCaseAndEitherSeparator) {
    ScratchFolder dir;
    const std::string folder = WindowsFolder(dir);
    ASSERT_GE(folder.size(), 3u);
    ASSERT_EQ(folder[1], ':');
    std::string lower = folder;
    lower[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(lower[0])));
    std::string slashes = folder;
    for (char& c : slashes) {
        if (c == '\\') c = '/';
    }
    WriteFileAtomically(folder + "a.ini", "[S]\r\nk=1\r\n");
    for (const std::string& path : {folder + "a.ini", lower + "a.ini", slashes + "a.ini",
                                    folder + "sub\\..\\a.ini", folder + ".\\A.INI"}) {
        EXPECT_TRUE(FileExists(path)) << path;
        EXPECT_EQ(IniReadInt(path, "S", "k", 0), 1) << path;
        EXPECT_EQ(FileSizeOf(path), 10) << path;
    }
    EXPECT_TRUE(FolderExists(folder));
    EXPECT_TRUE(DriveIsWritable(folder + "a.ini"));
    EXPECT_TRUE(DriveIsWritable(lower + "missing\\deeper\\a.ini"));
}

TEST(WindowsPaths, PathsWithoutADriveLetterProbeNoDrive) {
    // The probe goes to the root of the path's drive letter: none here.
    for (const char* path : {"", "   ", "profile.ini", "\\\\server\\share\\x.ini", "\\x.ini"})
        EXPECT_FALSE(DriveIsWritable(path)) << path;
    ScratchFolder dir;
    // A share is never created by ForceDirs.
    ForceDirs("\\\\server\\share\\dir");
    EXPECT_FALSE(FolderExists("\\\\server\\share\\dir"));
}

TEST(WindowsPaths, ProbesOfManyWritersAtOnceAllSucceed) {
    // Every probe of drive C: goes to its root: writers that probe at the same moment must
    // not take each other's probe for a refusal, or their writes would be skipped.
    ScratchFolder dir;
    const std::string path = WindowsFolder(dir) + "a.ini";
    std::atomic<int> refused{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < 8; ++t) {
        writers.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                if (!DriveIsWritable(path)) ++refused;
        });
    }
    for (auto& writer : writers) writer.join();
    EXPECT_EQ(refused.load(), 0);
}

TEST(WindowsPaths, TheLongPathPrefixIsTakenAsItIs) {
    ScratchFolder dir;
    const std::string folder = WindowsFolder(dir);
    const std::string prefixed = "\\\\?\\" + folder + "p.ini";
    WriteFileAtomically(prefixed, "x");
    EXPECT_TRUE(FileExists(folder + "p.ini"));
    EXPECT_EQ(FileSizeOf(prefixed), 1);
}

TEST(WindowsPaths, PathsLongerThan260CharactersWork) {
    ScratchFolder dir;
    std::string deep = WindowsFolder(dir);
    for (int i = 0; deep.size() < 400; ++i) deep += "level-" + std::to_string(i) + "\\";
    ForceDirs(deep);
    ASSERT_TRUE(FolderExists(deep));
    const std::string file = deep + Ru("Профиль.ini");
    ASSERT_GT(file.size(), 260u);
    IniWriteStr(file, "COMMON", "Comment", Ru("Склад"));
    EXPECT_EQ(IniReadStr(file, "COMMON", "Comment", ""), Ru("Склад"));
    EXPECT_GT(FileSizeOf(file), 0);
    EXPECT_EQ(UniqueFileName(file), deep + Ru("Профиль-1.ini"));
    bool listed = false;
    for (const auto& entry : native::ListFolder(deep)) listed |= entry.name == Ru("Профиль.ini");
    EXPECT_TRUE(listed);
}

TEST(WindowsPaths, RussianNamesMadeByAnotherProgramAreFound) {
    ScratchFolder dir;
    const std::string folder = WindowsFolder(dir);
    // Another program names its files in UTF-16, as Windows keeps them.
    const std::string name = Ru("Бухгалтерия №2.ini");
    const HANDLE file = CreateFileW(Wide(folder + name).c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const char bytes[] = "[COMMON]\r\nActive=1\r\n";
    DWORD written = 0;
    WriteFile(file, bytes, sizeof bytes - 1, &written, nullptr);
    CloseHandle(file);

    EXPECT_TRUE(FileExists(folder + name));
    EXPECT_EQ(IniReadStr(folder + name, "COMMON", "Active", ""), "1");
    bool listed = false;
    for (const auto& entry : native::ListFolder(folder)) listed |= entry.name == name;
    EXPECT_TRUE(listed);
    // And what this program writes under a Russian name, the other program finds by its name.
    WriteFileAtomically(folder + Ru("Склад.prm"), "x");
    WIN32_FIND_DATAW found;
    const HANDLE find = FindFirstFileW(Wide(folder + Ru("Склад.prm")).c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    FindClose(find);
    EXPECT_EQ(std::wstring(found.cFileName), L"\u0421\u043a\u043b\u0430\u0434.prm");
}

TEST(WindowsPaths, ReplacingAFileKeepsItsBytesAndWaitsForNoReader) {
    ScratchFolder dir;
    const std::string path = WindowsFolder(dir) + "p.ini";
    // Binary: every CR and LF stays as written.
    WriteFileAtomically(path, "a\r\nb\nc\r");
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "a\r\nb\nc\r");
    // A reader that shares the file for reading, writing and deletion does not stop the
    // replacement.
    const HANDLE reader = CreateFileW(Wide(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    IniWriteStr(path, "S", "k", "v");
    CloseHandle(reader);
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "a\r\nb\nc\r[S]\r\nk=v\r\n");
    // A read-only file is refused and kept.
    ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_THROW(IniWriteStr(path, "S", "k", "w"), FileWriteError);
    SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "a\r\nb\nc\r[S]\r\nk=v\r\n");
    // No temporary file is left beside it.
    EXPECT_EQ(native::ListFolder(WindowsFolder(dir)).size(), 1u);
}

TEST(WindowsPaths, DevicesAndFoldersAreNoFiles) {
    ScratchFolder dir;
    std::string buffer;
    size_t length = 0;
    EXPECT_EQ(native::ReadFileBytes(WindowsFolder(dir), 100, buffer, length),
              native::ReadStatus::NotAFile);
    EXPECT_EQ(native::ReadFileBytes(WindowsFolder(dir) + "missing\\x.ini", 100, buffer, length),
              native::ReadStatus::Missing);
    EXPECT_EQ(FileSizeOf(WindowsFolder(dir)), -1);
}

}  // namespace
}  // namespace kelv

#endif  // _WIN32
