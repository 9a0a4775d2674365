#pragma once
// Everything the program asks of the user or shows in a box goes through this interface, so
// that tests and the headless mode can answer it. Texts are Windows-1251.

#include <string>

namespace kelv {

enum class BeepKind { Ok, Error };

class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // A plain message box with OK.
    virtual void ShowMessage(const std::string& text) = 0;
    // An error message box with OK (also the window's default error handler).
    virtual void ShowError(const std::string& text) = 0;
    // A confirmation box with OK and Cancel; true for OK.
    virtual bool Confirm(const std::string& text) = 0;
    // An input prompt with OK and Cancel; `value` holds the proposal and receives the answer.
    virtual bool InputQuery(const std::string& caption, const std::string& prompt,
                            std::string& value) = 0;
    // The open-file dialog OD1 with entry `filterIndex` (1 to 7) of its filter list selected
    // and `fileName` as its file name; on confirmation `fileName` receives the full path.
    virtual bool OpenFile(int filterIndex, std::string& fileName) = 0;
    // A folder dialog opened at `folder`; on confirmation `folder` receives the chosen folder.
    virtual bool ChooseFolder(std::string& folder) = 0;
    // The folder OD1 opens in when the file name names none.
    virtual void SetOpenFileFolder(const std::string& folder) = 0;
    virtual void Beep(BeepKind kind) = 0;
};

}  // namespace kelv
