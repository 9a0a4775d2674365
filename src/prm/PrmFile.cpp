#include "prm/PrmFile.h"

#include "support/Ini.h"
#include "support/Text.h"

namespace kelv::prm {

std::string ReadFileNameValue(const std::string& path, const char* section, const char* key) {
    std::string value = TrimmedCopy(IniReadStr(path, section, key, ""));
    StripChars(MakeCharSet(" \""), value);
    return value;
}

void WriteFileNameValue(const std::string& path, const char* section, const char* key,
                        const std::string& fileName) {
    IniWriteStr(path, section, key, "\"" + fileName + "\"");
}

}  // namespace kelv::prm
