// Which data folder a run opens.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

class QWidget;

namespace dv {

/// The FOLDER of "dorvesta [/P] [/R] [FOLDER]": the first argument that is not a switch. A
/// switch begins with '-', or is "/" and a word with no further '/' that names no folder
/// ("/P", "/R", "/X"); an absolute path such as "/home/user/2025" is a folder. Empty when none.
QString folderArgument(const QStringList &arguments);

/// How the start folder was found.
struct StartChoice
{
    QString folder;                  ///< empty: the user left the start window with "Выход"
    bool workingDirectory = false;   ///< the working directory held the tables
};

/// The data folder a run opens: FOLDER from the command line; else the working directory when it
/// holds tables; else the folder used last; else the one chosen in the start window
/// "Папка данных". A folder holding only some of the nine tables is given too: opening it says
/// which are missing. A FOLDER or last folder that is gone or holds no tables is said so (and
/// dropped from the recent list) and the start window shows. alwaysAsk shows the start window
/// whatever the command line and the last run say, with note on it. splash, when given, steps
/// aside while a window is shown; shown is told of the start window just before it shows (the
/// program then counts as running).
StartChoice chooseStartFolder(const QStringList &arguments, const std::string &programDir, QWidget *splash = nullptr,
                              const std::function<void(QWidget *)> &shown = {}, bool alwaysAsk = false,
                              const QString &note = {});

} // namespace dv
