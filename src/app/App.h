// The program's run: the application set up, the single-instance test, the windows, the loop.
// Folder app/: the program itself: its entry and start-up, the register window (TFormMain) with its
// menu handlers (Main*.cpp), the data-folder, settings, errors, About and splash windows.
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
