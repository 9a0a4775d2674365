#pragma once
// Dialogs answered by the test: every box shown is recorded (as UTF-8), prompts and file
// dialogs take the next scripted answer. A prompt with no answer left fails the test.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

namespace kelv::test {

class ScriptedDialogs : public Dialogs {
  public:
    struct Shown {
        std::string kind;  // "message", "error", "confirm", "input", "open", "folder"
        std::string text;  // UTF-8: the box's text, or caption + " | " + prompt + " | " + value
    };

    // Answers, each taken by the next box of its kind; std::nullopt means Cancel.
    void answerInput(std::optional<std::string> utf8Answer);
    void answerConfirm(bool ok);
    void answerOpenFile(std::optional<std::string> utf8Path);
    void answerFolder(std::optional<std::string> utf8Path);

    void ShowMessage(const std::string& text) override;
    void ShowError(const std::string& text) override;
    bool Confirm(const std::string& text) override;
    bool InputQuery(const std::string& caption, const std::string& prompt,
                    std::string& value) override;
    bool OpenFile(int filterIndex, std::string& fileName) override;
    bool ChooseFolder(std::string& folder) override;
    void SetOpenFileFolder(const std::string& folder) override { openFileFolder = folder; }
    void Beep(BeepKind kind) override { beeps.push_back(kind); }

    std::vector<Shown> shown;
    std::vector<BeepKind> beeps;
    std::vector<int> openFileFilters;        // filter index of each OpenFile call
    std::vector<std::string> openFileNames;  // UTF-8 file name each OpenFile call was given
    std::string openFileFolder;              // CP1251

    // Texts of the boxes of one kind, in order (UTF-8).
    std::vector<std::string> texts(const std::string& kind) const;

  private:
    std::deque<std::optional<std::string>> inputs_;
    std::deque<bool> confirms_;
    std::deque<std::optional<std::string>> openFiles_;
    std::deque<std::optional<std::string>> folders_;
};

}  // namespace kelv::test
