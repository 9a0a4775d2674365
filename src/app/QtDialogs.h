#pragma once
// The dialogs of the desktop: Qt's message boxes, input prompt, the open-file dialog OD1 and
// a folder dialog.

#include <QStringList>
#include <string>

#include "platform/Dialogs.h"

class QWidget;

namespace kelv {

// The numbered filter list of OD1, entry 1 first: description and mask. Masks match without
// regard to letter case; "all files" is every file, with or without an extension.
QStringList OpenFileFilters();

class QtDialogs : public Dialogs {
  public:
    // Boxes are centred over `parent` once it is set (the main window).
    void SetParent(QWidget* parent) { parent_ = parent; }

    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool Confirm(const std::string& text) override;
    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& value) override;
    bool OpenFile(int filterIndex, std::string& fileName) override;
    bool ChooseFolder(std::string& folder) override;
    void SetOpenFileFolder(const std::string& folder) override { folder_ = folder; }
    void Beep(BeepKind kind) override;

  private:
    QWidget* parent_ = nullptr;
    std::string folder_;
};

// The dialogs of the headless mode: every box's text goes to standard error (UTF-8). Message
// and error boxes are answered OK; confirmations, prompts and the open-file dialog are answered
// Cancel, the answer that changes nothing.
class HeadlessDialogs : public Dialogs {
  public:
    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool Confirm(const std::string& text) override;
    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& value) override;
    bool OpenFile(int filterIndex, std::string& fileName) override;
    bool ChooseFolder(std::string& folder) override;
    void SetOpenFileFolder(const std::string&) override {}
    void Beep(BeepKind) override {}
};

}  // namespace kelv
