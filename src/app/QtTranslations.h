// Qt's own texts (buttons of message boxes, the file and print dialogs) in Russian.
#pragma once

class QApplication;

namespace dv {

/// Installs Qt's Russian translation (qtbase_ru from Qt's translations folder) and, over it, the
/// few texts of Qt's dialogs that file lacks (the type "Папка" of a folder in the file dialogs).
/// The interface is Russian whatever the user's regional settings are.
void installQtTranslations(QApplication &app);

} // namespace dv
