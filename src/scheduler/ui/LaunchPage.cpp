#include "scheduler/ui/LaunchPage.h"

namespace kelv {

LaunchPage::LaunchPage(LaunchPageDeps deps, QWidget* parent)
    : QWidget(parent), deps_(std::move(deps)) {}

void LaunchPage::SpeedButton9Click() {}
void LaunchPage::SpeedButton7Click() {}
void LaunchPage::SpeedButton8Click() {}
void LaunchPage::Timer2Timer() {}
void LaunchPage::FastTick() {}
bool LaunchPage::IsScanning() const { return false; }
bool LaunchPage::IsWaiting() const { return false; }

}  // namespace kelv
