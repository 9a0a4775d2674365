#pragma once
// Qt's own Russian texts for the toolkit's standard dialogs (the open-file dialog, the buttons
// of prompts and message boxes), whatever language the system speaks.

class QCoreApplication;

namespace kelv {

// Loads qtbase_ru from the toolkit's translations folder into `app` and makes Russian the
// default locale of the toolkit's controls. False, with one line on standard error, when the
// translation is not installed: the standard dialogs then speak English.
bool InstallQtRussian(QCoreApplication& app);

}  // namespace kelv
