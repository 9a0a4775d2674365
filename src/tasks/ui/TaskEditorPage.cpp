#include "tasks/ui/TaskEditorPage.h"

namespace kelv {

TaskEditorPage::TaskEditorPage(TaskEditorDeps deps, QWidget* parent)
    : QWidget(parent), deps_(std::move(deps)) {}

void TaskEditorPage::PointAt(const std::string&) {}
std::vector<std::string> TaskEditorPage::ProfilePaths() const { return {}; }

}  // namespace kelv
