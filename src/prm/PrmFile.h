#pragma once
// A batch parameter file (.prm): sections GENERAL, CheckAndRepair, UnloadData, SaveData.

#include <string>

namespace kelv::prm {

inline constexpr const char* kGeneral = "GENERAL";
inline constexpr const char* kCheckAndRepair = "CheckAndRepair";
inline constexpr const char* kUnloadData = "UnloadData";
inline constexpr const char* kSaveData = "SaveData";
inline constexpr const char* kOutput = "Output";
inline constexpr const char* kUnloadToFile = "UnloadToFile";
inline constexpr const char* kSaveToFile = "SaveToFile";

// A file-name value: read with blanks and double quotes stripped at both ends; written inside
// one pair of double quotes.
std::string ReadFileNameValue(const std::string& path, const char* section, const char* key);
void WriteFileNameValue(const std::string& path, const char* section, const char* key,
                        const std::string& fileName);

}  // namespace kelv::prm
