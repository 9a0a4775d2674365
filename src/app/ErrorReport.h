#pragma once
// The window's default error handler: an error that ends an operation of the user's (a write
// the system refused) is shown in an error box, and the program runs on.

#include <exception>
#include <functional>

#include <QApplication>

namespace kelv {

class Dialogs;

// Shows the error of a failed operation: "Unable to write to <path>" for a refused write.
void ReportError(Dialogs& dialogs, const std::exception& error);

// Runs `handler`; an error escaping from it is shown by ReportError.
void GuardedCall(Dialogs& dialogs, const std::function<void()>& handler);

// The application object: every event handler runs inside its notify, which shows an error
// that escapes from a handler instead of ending the program.
class KelvApplication : public QApplication {
    Q_OBJECT
  public:
    KelvApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The dialogs that show such errors (the main window sets its own); without any the text
    // goes to standard error.
    static void SetErrorDialogs(Dialogs* dialogs);
    static Dialogs* ErrorDialogs();
};

}  // namespace kelv
