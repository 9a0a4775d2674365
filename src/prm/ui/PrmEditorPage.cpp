#include "prm/ui/PrmEditorPage.h"

namespace kelv {

PrmEditorPage::PrmEditorPage(PrmEditorDeps deps, QWidget* parent)
    : QWidget(parent), deps_(std::move(deps)) {}

void PrmEditorPage::SpeedButton1Click() {}
void PrmEditorPage::ShowFirstInnerPage() {}

}  // namespace kelv
