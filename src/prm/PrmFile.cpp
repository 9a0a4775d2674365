/*
 * Moves the values of a parameter file between the ini file and a Values array, and builds the
 * values of a new file. ValueKeys is the table behind this: ReadValues, WriteValues and
 * DefaultValues walk it by index, so slot i of a Values array belongs to row i of the table, and
 * when reading or writing the row's kind decides how the value is converted. MaskedContent stands
 * apart and works on raw text for display.
 */
#include "prm/PrmFile.h"

#include "support/GeneratedNames.h"
#include "support/Ini.h"
#include "support/Text.h"

namespace kelv::prm {

namespace {

constexpr const char* kQuit = "Quit";
constexpr const char* kPassword = "Password";

}  // namespace

std::string FileNameFromValue(std::string value) {
    TrimSpaces(value);
    // Blanks are in the set along with the quote, so blanks just inside the quotes go too.
    StripChars(MakeCharSet(" \""), value);
    return value;
}

std::string ReadFileNameValue(const std::string& path, const char* section, const char* key) {
    return FileNameFromValue(IniReadStr(path, section, key, ""));
}

void WriteFileNameValue(const std::string& path, const char* section, const char* key,
                        const std::string& fileName) {
    IniWriteStr(path, section, key, "\"" + fileName + "\"");
}

const std::array<ValueKey, kValueCount>& ValueKeys() {
    using K = ValueKind;
    // The editor page picks rows 0, 16 and 19 by number and finds captions by control name, so
    // inserting or moving a row here means changing the page too.
    static const std::array<ValueKey, kValueCount> keys = {{
        {kGeneral, kOutput, K::FileName, "EditFileReport"},
        {kGeneral, kQuit, K::Flag, "CheckBox2"},
        {kGeneral, kCheckAndRepair, K::Flag, "CheckBox3"},
        {kGeneral, kUnloadData, K::Flag, "CheckBox4"},
        {kGeneral, kSaveData, K::Flag, "CheckBox5"},
        {kGeneral, "AutoExchange", K::Flag, "CheckBox6"},
        {kCheckAndRepair, "Repair", K::Flag, "CheckBox7"},
        {kCheckAndRepair, "PhysicalIntegrity", K::Flag, "CheckBox8"},
        {kCheckAndRepair, "Reindex", K::Flag, "CheckBox9"},
        {kCheckAndRepair, "LogicalIntegrity", K::Flag, "CheckBox10"},
        {kCheckAndRepair, "RecalcSecondaries", K::Flag, "CheckBox11"},
        {kCheckAndRepair, "RecalcTotals", K::Flag, "CheckBox12"},
        {kCheckAndRepair, "Pack", K::Flag, "CheckBox13"},
        {kCheckAndRepair, "SkipUnresolved", K::Flag, "CheckBox14"},
        {kCheckAndRepair, "CreateForUnresolved", K::Flag, "CheckBox1"},
        {kCheckAndRepair, "Reconstruct", K::Flag, "CheckBox15"},
        {kUnloadData, kUnloadToFile, K::FileName, "EditFileMove"},
        {kUnloadData, "IncludeUserDef", K::Flag, "CheckBox17"},
        {kUnloadData, kPassword, K::Text, "EditPSW"},
        {kSaveData, kSaveToFile, K::FileName, "EditFileSave"},
        {kSaveData, "FileList", K::Text, "EditListFiles"},
    }};
    return keys;
}

Values ReadValues(const std::string& path) {
    Values values;
    for (size_t i = 0; i < kValueCount; ++i) {
        const ValueKey& k = ValueKeys()[i];
        switch (k.kind) {
            case ValueKind::FileName:
                values[i].text = ReadFileNameValue(path, k.section, k.key);
                break;
            case ValueKind::Flag: {
                const bool isQuit = std::string_view(k.key) == kQuit;
                // Quit is the one flag that counts as set when its key is absent: isQuit selects
                // the default text "TRUE" and is also passed to TextToBool. The other flags start
                // from "0".
                values[i].flag =
                    TextToBool(IniReadStr(path, k.section, k.key, isQuit ? "TRUE" : "0"), isQuit);
                break;
            }
            case ValueKind::Text:
                // Unlike a file name, a plain text keeps its double quotes.
                values[i].text = TrimmedCopy(IniReadStr(path, k.section, k.key, ""));
                break;
        }
    }
    return values;
}

void WriteValues(const std::string& path, const Values& values) {
    for (size_t i = 0; i < kValueCount; ++i) {
        const ValueKey& k = ValueKeys()[i];
        switch (k.kind) {
            case ValueKind::FileName:
                WriteFileNameValue(path, k.section, k.key, TrimmedCopy(values[i].text));
                break;
            case ValueKind::Flag:
                IniWriteBool(path, k.section, k.key, values[i].flag);
                break;
            case ValueKind::Text:
                IniWriteStr(path, k.section, k.key, TrimmedCopy(values[i].text));
                break;
        }
    }
}

Values DefaultValues(const std::string& programDir, const std::string& dateText) {
    Values values;
    // programDir must end in "/", since the folder name is appended directly: "/prog/" gives
    // "/prog/ZIP/".
    const std::string zip = programDir + "ZIP/";
    for (size_t i = 0; i < kValueCount; ++i) {
        // Keys are compared by text without their section, which works because no key name occurs
        // twice in the table.
        const std::string_view key = ValueKeys()[i].key;
        if (key == kOutput) values[i].text = zip + ConfigLogFileName("", dateText);
        if (key == kUnloadToFile) values[i].text = zip + UnloadArchiveFileName("", dateText);
        if (key == kSaveToFile) values[i].text = zip + CopyArchiveFileName("", dateText);
        if (key == kQuit || key == kCheckAndRepair || key == kUnloadData) values[i].flag = true;
    }
    return values;
}

std::string MaskedContent(std::string_view content) {
    std::string out;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        const bool last = end == std::string_view::npos;
        if (last) end = content.size();
        std::string line(content.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t eq = line.find('=');
        if (eq != std::string::npos) {
            std::string key = TrimmedCopy(line.substr(0, eq));
            UpCaseRu(key);
            // "Password = abc" becomes "Password =****": the key keeps its spelling and blanks,
            // and only the comparison is in capitals. An empty value is left alone, so the view
            // shows that no password is set.
            if (key == "PASSWORD" && !TrimmedCopy(line.substr(eq + 1)).empty())
                line = line.substr(0, eq) + "=****";
        }
        out += line;
        // A last line without a line end gets none here either; start then passes content.size()
        // and ends the loop.
        if (!last) out += '\n';
        start = end + 1;
    }
    return out;
}

}  // namespace kelv::prm
