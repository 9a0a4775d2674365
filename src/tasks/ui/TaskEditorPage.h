#pragma once
// Page 2 "Настройка Запуска": the profile file list ListFiles55 and the profile editor with its
// weekday rows.

#include <QWidget>
#include <string>
#include <vector>

class QLineEdit;

namespace kelv {

class Dialogs;

struct TaskEditorDeps {
    std::string programDir;  // ends in "/"
    Dialogs& dialogs;
    QLineEdit& configuratorPathEdit;  // Edit1Cexe of the settings page, read as it shows
};

class TaskEditorPage : public QWidget {
    Q_OBJECT
public:
    TaskEditorPage(TaskEditorDeps deps, QWidget* parent = nullptr);

    // Points ListFiles55 at a folder (reads it).
    void PointAt(const std::string& folder);
    // Full paths of the entries ListFiles55 holds, in its order; does not read the folder.
    std::vector<std::string> ProfilePaths() const;

private:
    TaskEditorDeps deps_;
};

}  // namespace kelv
