// "Папка данных": the start window when no data folder is known, and "Сервис" → "Папка данных…".
#pragma once

#include "datafolder/NewYear.h"

#include <QDialog>

#include <functional>
#include <string>

class QLabel;
class QListWidget;
class QPushButton;

namespace dv {

/// Lists the recent data folders (with the year and the agent's name read from each) and offers
/// "Открыть папку…", "Создать новую…", "Новый год…" and "Выход" ("Отмена" while a folder is
/// open). A recent folder that is gone or holds no tables is said so and left out of the list.
/// The dialog is accepted with the folder to open (chosenFolder()).
///
/// Widgets carry object names for tests: "RecentList", "NoteLabel", "BtnOpen", "BtnBrowse",
/// "BtnCreate", "BtnNewYear", "BtnExit".
class DataFolderWindow : public QDialog
{
    Q_OBJECT
public:
    /// How "Новый год…" carries a year over from an old folder to a new one; the program hands
    /// over its open tables when the old folder is its current one.
    using NewYearRunner = std::function<NewYearResult(const std::string &oldFolder, const std::string &target)>;

    /// programDir: where the program's own settings file is looked for; currentFolder: the folder
    /// the program has open (empty at start).
    DataFolderWindow(std::string programDir, QString currentFolder = {}, QWidget *parent = nullptr);

    /// A line above the buttons (a folder that was not found at start, say).
    void addNote(const QString &text);
    /// The settings a new folder takes its options from (by default the program's).
    void setTemplateSettings(const std::string &path) { m_templateSettings = path; }
    void setNewYearRunner(NewYearRunner runner) { m_newYear = std::move(runner); }
    /// The folder to open; empty when the window was left without one.
    QString chosenFolder() const { return m_chosen; }

    // Handlers (public so that tests run them as the user would).
    void BtnOpenClick();
    void BtnBrowseClick();
    void BtnCreateClick();
    /// The button "Новый год…": the next year's folder from the one selected (newYearFromClosedFolder,
    /// or the register's runner for its open folder).
    void BtnNewYearClick();

private:
    std::string m_programDir;
    QString m_current;
    std::string m_templateSettings;
    NewYearRunner m_newYear;
    QString m_chosen;
    QListWidget *m_list = nullptr;
    QLabel *m_note = nullptr;
    QPushButton *m_open = nullptr;

    void fillList();
    /// The folder selected in the list, else the current one.
    QString selectedFolder() const;
    void choose(const QString &folder);
    /// Makes folder a new data folder for the reporting year given; false (said why) when it
    /// is refused or fails.
    bool createFolder(const QString &folder, int year);
};

/// The default way of carrying a year over: the old folder's tables opened for reading, with the
/// settings file the program would use for it (newYearFromClosedFolder).
NewYearResult carryOverClosedFolder(const std::string &programDir, const std::string &oldFolder,
                                    const std::string &target);

} // namespace dv
