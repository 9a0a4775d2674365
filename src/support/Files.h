#pragma once
// File operations on Windows-1251 paths in native form ("/" separates folders).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kelv {

// True when a new file can be created at the top of the path: the probe file "~!789.~~~" is
// created and removed in the nearest existing folder at or above the path's folder.
bool DriveIsWritable(std::string_view path);
// Whether DriveIsWritable probes `folder` itself (a folder path ending in its separator): a new
// file made in that folder then tells what the probe would tell.
bool ProbedInItself(std::string_view folder);
// Blanks at the ends removed; blank * / : ? \ | become "_"; empty gives "_".
std::string SafeFileName(std::string_view text);
// The name itself when no file has it, else the first free "base-N.ext" in the same folder
// (the folder part as FolderPart cuts it).
std::string UniqueFileName(std::string_view fileName);
// The same numbering with `taken` telling which names are taken: for names of another form.
std::string UniqueFileName(std::string_view fileName,
                           const std::function<bool(const std::string&)>& taken);
// Size in bytes, or -1 when the file is missing or cannot be opened for reading.
int64_t FileSizeOf(std::string_view fileName);
// Creates each missing folder of the chain.
void ForceDirs(std::string_view folderPath);

bool FileExists(std::string_view path);  // a file, not a folder
bool FolderExists(std::string_view path);
// "C:\...", "c:/...", "C:name" or a bare "C:": a path in Windows form.
bool HasDriveLetter(std::string_view path);
// Everything up to and including the last "/" or "\", else a leading drive "C:", else
// empty: "C:\1C\ZIP\" is the folder of "C:\1C\ZIP\old.zip" in either form of path.
std::string FolderPart(std::string_view path);
// What follows the last "/" or "\" of a typed name: never leads out of a folder.
std::string FileNamePart(std::string_view name);
// The name without its last extension (from the last "." on).
std::string WithoutExtension(std::string_view name);

// Whole-file access for the INI layer and the protocol. A write goes to a temporary file in
// the same folder and is renamed over the old one, keeping its permissions; a new file is made
// readable by its owner only. A refused write throws FileWriteError and leaves the old file.
// A file of more than `limit` bytes is not read (false); the default bounds the protocol.
inline constexpr size_t kWholeFileLimit = size_t{256} << 20;
bool ReadWholeFile(std::string_view path, std::string& bytes, size_t limit = kWholeFileLimit);
void WriteFileAtomically(std::string_view path, std::string_view bytes);

// True for a name that WriteFileAtomically gives its temporary files.
bool IsTemporaryFileName(std::string_view name);
// Removes from `folder` the temporary files of writes that were cut short (the process was
// killed): files of those names last written more than `minAgeSeconds` ago. The number
// removed.
int RemoveLeftoverTemporaryFiles(std::string_view folder, int64_t minAgeSeconds = 60);

}  // namespace kelv
