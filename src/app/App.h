// The program's run: the application set up, the single-instance test, the windows, the loop.
#pragma once

class QApplication;

namespace dv {

/// Qt's own texts in Russian (installQtTranslations), the window icon, and
/// the program ends when the register window closes rather than when the last window does.
void setUpApplication(QApplication &app);

/// The whole run after the QApplication exists: splash, set-up, single instance, windows, the
/// message loop. Returns the exit code.
int runApplication(QApplication &app);

} // namespace dv
