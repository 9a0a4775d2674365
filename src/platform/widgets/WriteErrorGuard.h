#pragma once
// The boundary of a page's event handler: a write the system refused ends the handler and is
// shown once, in an error box.

#include <utility>

#include "platform/Dialogs.h"
#include "support/FileError.h"

namespace kelv {

// The text of the error box: "Unable to write to <path>".
inline std::string WriteErrorText(const FileWriteError& error) {
    return "Unable to write to " + error.path();
}

template <typename Handler>
void ShowingWriteErrors(Dialogs& dialogs, Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const FileWriteError& error) {
        dialogs.ShowError(WriteErrorText(error));
    }
}

}  // namespace kelv
