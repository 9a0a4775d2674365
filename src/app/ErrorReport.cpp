/*
 * Catches exceptions at two borders, a single guarded call and Qt's event delivery, and turns them
 * into text for the user. ErrorText words the error in Windows-1251, which the dialogs take as it
 * is and ShowOrPrint turns back into UTF-8 for standard error. What does not derive from
 * std::exception passes through both.
 */
#include "app/ErrorReport.h"

#include <cstdio>

#include "platform/Dialogs.h"
#include "support/Cp1251.h"
#include "support/FileError.h"

namespace kelv {
namespace {

// Borrowed, not owned: it must be reset before the dialogs it points to go.
Dialogs* errorDialogs = nullptr;

std::string ErrorText(const std::exception& error) {
    if (auto* write = dynamic_cast<const FileWriteError*>(&error))
        return "Unable to write to " + write->path();
    return Utf8ToCp1251(error.what());
}

void ShowOrPrint(Dialogs* dialogs, const std::exception& error) {
    if (dialogs) {
        ReportError(*dialogs, error);
    } else {
        std::fprintf(stderr, "%s\n", Cp1251ToUtf8(ErrorText(error)).c_str());
        std::fflush(stderr);
    }
}

}  // namespace

void ReportError(Dialogs& dialogs, const std::exception& error) {
    dialogs.ShowError(ErrorText(error));
}

void GuardedCall(Dialogs& dialogs, const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& error) {
        ReportError(dialogs, error);
    }
}

KelvApplication::KelvApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KelvApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowOrPrint(errorDialogs, error);
    }
    // Reached after a caught error; Qt is told that the event was not handled.
    return false;
}

void KelvApplication::SetErrorDialogs(Dialogs* dialogs) {
    errorDialogs = dialogs;
}

Dialogs* KelvApplication::ErrorDialogs() {
    return errorDialogs;
}

}  // namespace kelv
