/*
 * Stands in for the user in dialog code: a test queues answers first, then the code under test
 * calls the dialog methods, which log each box and take answers from the front of a separate queue
 * for each kind. The program's side speaks CP1251 and the test's side UTF-8, so text is converted
 * on the way in and out.
 */
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

#include "support/Cp1251.h"

namespace kelv::test {

void ScriptedDialogs::answerInput(std::optional<std::string> utf8Answer) {
    inputs_.push_back(std::move(utf8Answer));
}
void ScriptedDialogs::answerConfirm(bool ok) {
    confirms_.push_back(ok);
}
void ScriptedDialogs::answerOpenFile(std::optional<std::string> utf8Path) {
    openFiles_.push_back(std::move(utf8Path));
}

// Messages and errors are logged only; they need no queued answer.
void ScriptedDialogs::ShowMessage(const std::string& text) {
    shown.push_back({"message", Cp1251ToUtf8(text)});
}

void ScriptedDialogs::ShowError(const std::string& text) {
    shown.push_back({"error", Cp1251ToUtf8(text)});
}

bool ScriptedDialogs::Confirm(const std::string& text) {
    // Logged before the queue is checked, so even an unexpected box appears in the record.
    shown.push_back({"confirm", Cp1251ToUtf8(text)});
    if (confirms_.empty()) {
        ADD_FAILURE() << "unexpected confirmation: " << Cp1251ToUtf8(text);
        // The failure is non-fatal, so the code under test carries on as if the user had refused.
        return false;
    }
    bool ok = confirms_.front();
    confirms_.pop_front();
    return ok;
}

bool ScriptedDialogs::InputQuery(const std::string& caption, const std::string& prompt,
                                 std::string& value) {
    // Holds the value as offered, before the answer replaces it: caption "Rate", prompt "New" and
    // value "5" give "Rate | New | 5".
    shown.push_back({"input", Cp1251ToUtf8(caption) + " | " + Cp1251ToUtf8(prompt) + " | " +
                                  Cp1251ToUtf8(value)});
    if (inputs_.empty()) {
        ADD_FAILURE() << "unexpected prompt: " << shown.back().text;
        return false;
    }
    // Copied out before pop_front, which destroys the queued element.
    auto answer = inputs_.front();
    inputs_.pop_front();
    // Cancel uses up its place in the queue and leaves the caller's value untouched; an empty
    // string, by contrast, is a real answer.
    if (!answer) return false;
    value = Utf8ToCp1251(*answer);
    return true;
}

bool ScriptedDialogs::OpenFile(int filterIndex, std::string& fileName) {
    shown.push_back({"open", Cp1251ToUtf8(fileName)});
    openFileFilters.push_back(filterIndex);
    openFileNames.push_back(Cp1251ToUtf8(fileName));
    if (openFiles_.empty()) {
        ADD_FAILURE() << "unexpected open-file dialog";
        return false;
    }
    auto answer = openFiles_.front();
    openFiles_.pop_front();
    if (!answer) return false;
    fileName = Utf8ToCp1251(*answer);
    return true;
}

void ScriptedDialogs::answerFolder(std::optional<std::string> utf8Path) {
    folders_.push_back(std::move(utf8Path));
}

bool ScriptedDialogs::ChooseFolder(std::string& folder) {
    shown.push_back({"folder", Cp1251ToUtf8(folder)});
    if (folders_.empty()) {
        ADD_FAILURE() << "unexpected folder dialog";
        return false;
    }
    auto answer = folders_.front();
    folders_.pop_front();
    if (!answer) return false;
    folder = Utf8ToCp1251(*answer);
    return true;
}

// The kind must match exactly; an unknown one gives an empty list.
std::vector<std::string> ScriptedDialogs::texts(const std::string& kind) const {
    std::vector<std::string> out;
    for (const auto& s : shown)
        if (s.kind == kind) out.push_back(s.text);
    return out;
}

}  // namespace kelv::test
