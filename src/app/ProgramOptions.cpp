/*
 * Turns the program's arguments into a set of options or a single error, and composes the help and
 * version texts. Parsing and help each feed the same table to a parser of their own, so what the
 * help lists is what the parser accepts. Nothing is printed and nothing ends the process here:
 * results go back as values, and parsing returns at the first mistake.
 */
#include "app/ProgramOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace kelv {
namespace {

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The table of options; the parser and the usage text both come from it.
struct OptionTable {
    QCommandLineOption headless{U("headless"),
                                U("The same window on Qt's offscreen platform, for a machine "
                                  "without a desktop: protocol lines also go to standard "
                                  "output, message boxes to standard error.")};
    QCommandLineOption folder{U("folder"),
                              U("The program folder (settings, task profiles, batch files, "
                                "protocols); made when missing. Default: KELVADRUN_FOLDER, "
                                "else the executable's folder when writable, else "
                                "$XDG_DATA_HOME/kelvadrun."),
                              U("DIR")};
    QCommandLineOption status{U("status"),
                              U("Prints the state of the program folder for a monitoring "
                                "system (KELVADRUN OK, WARNING, CRITICAL or UNKNOWN, then one "
                                "line per active task) and ends with status 0, 1, 2 or 3. Runs "
                                "beside the running copy; needs no desktop.")};
    // Help and version are plain options of the table, so parse() merely records them as set;
    // acting on them is left to the caller.
    QCommandLineOption help{QStringList{U("h"), U("help")}, U("Shows this help and ends.")};
    QCommandLineOption version{QStringList{U("v"), U("version")}, U("Shows the version and ends.")};

    void AddTo(QCommandLineParser& parser) const {
        parser.setApplicationDescription(
            U("Runs the configurator of 1C 7.7 in batch mode on a weekly schedule."));
        // "-headless" means "--headless", as in other Qt programs, not "-h -e -a ...".
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(headless);
        parser.addOption(folder);
        parser.addOption(status);
        parser.addOption(help);
        parser.addOption(version);
    }
};

// Checks by a round trip: a malformed byte decodes to U+FFFD, which encodes back as the three
// bytes EF BF BD, so the text no longer equals the original.
bool IsUtf8(const std::string& text) {
    const QString decoded = QString::fromStdString(text);
    return decoded.toStdString() == text;
}

}  // namespace

ParsedOptions ParseProgramOptions(const std::vector<std::string>& arguments) {
    ParsedOptions parsed;
    QStringList list;
    for (const std::string& argument : arguments) {
        // A byte that UTF-8 cannot read would silently become another character (another
        // folder): refused instead.
        if (!IsUtf8(argument)) {
            parsed.error = "an argument is not valid UTF-8 text";
            return parsed;
        }
        list << QString::fromStdString(argument);
    }
    // The parser takes the first entry as the program's name and needs at least that one. With it,
    // an empty vector parses as a call without options.
    if (list.isEmpty()) list << U("kelvadrun");

    const OptionTable table;
    QCommandLineParser parser;
    table.AddTo(parser);
    // parse() is used and not process(), which would show the message and end the process by
    // itself.
    if (!parser.parse(list)) {
        parsed.error = parser.errorText().toStdString();
        return parsed;
    }
    // Only --folder takes a value, so in "--folder a b" the "b" is left over and reported. Of
    // several leftovers the first is named.
    if (!parser.positionalArguments().isEmpty()) {
        parsed.error = "Unexpected argument '" +
                       parser.positionalArguments().constFirst().toStdString() + "'.";
        return parsed;
    }
    ProgramOptions& options = parsed.options;
    options.headless = parser.isSet(table.headless);
    options.help = parser.isSet(table.help);
    options.version = parser.isSet(table.version);
    options.status = parser.isSet(table.status);
    // Assigned only when the option was given, so "--folder=" yields an empty text while a missing
    // option yields no value. If it is repeated, the last value counts.
    if (parser.isSet(table.folder)) options.folder = parser.value(table.folder).toStdString();
    return parsed;
}

std::string ProgramUsage(std::string_view programName) {
    const OptionTable table;
    QCommandLineParser parser;
    table.AddTo(parser);
    // Without an application object the parser does not know the program's name.
    QString text = parser.helpText();
    // Were there an application object, the placeholder would not occur and this would change
    // nothing. The length is passed along because a string_view need not end in a zero byte.
    text.replace(U("<executable_name>"),
                 QString::fromUtf8(programName.data(), static_cast<qsizetype>(programName.size())));
    return text.toStdString();
}

std::string ProgramVersionText() {
    // qVersion() reports the Qt library loaded at run time, which can differ from the one compiled
    // against.
    return std::string("Kelvadrun ") + KELV_VERSION + "\nQt " + qVersion() + "\n";
}

}  // namespace kelv
