#pragma once
// Dialogs that show nothing and answer Cancel: the benchmarks run without a person.

#include <string>

#include "platform/Dialogs.h"

class SilentDialogs : public kelv::Dialogs {
  public:
    void ShowMessage(const std::string&) override {}
    void ShowError(const std::string&) override {}
    bool Confirm(const std::string&) override { return false; }
    bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
    bool OpenFile(int, std::string&) override { return false; }
    bool ChooseFolder(std::string&) override { return false; }
    void SetOpenFileFolder(const std::string&) override {}
    void Beep(kelv::BeepKind) override {}
};
