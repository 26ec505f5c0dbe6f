#include "app/DataFolderWindow.h"

#include "commands/StartNewYear.h"

#include "datafolder/DataFolder.h"
#include "ui/ShownAgain.h"
#include "data/Database.h"
#include "ui/Dialogs.h"
#include "datafolder/FolderInit.h"
#include "data/IniFile.h"
#include "app/RecentFolders.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace dv {

namespace {

QString shown(const QString &folder)
{
    return QDir::toNativeSeparators(folder);
}

std::string local(const QString &folder)
{
    return folder.toStdString();
}

/// An error text of the folder library as a sentence of its own.
QString sentence(const char *utf8)
{
    QString s = QString::fromUtf8(utf8);
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

} // namespace

NewYearResult carryOverClosedFolder(const std::string &programDir, const std::string &oldFolder,
                                    const std::string &target)
{
    return newYearFromClosedFolder(oldFolder, settingsFilePath(programDir, oldFolder), target);
}

DataFolderWindow::DataFolderWindow(std::string programDir, QString currentFolder, QWidget *parent)
    : QDialog(parent), m_programDir(std::move(programDir)), m_current(std::move(currentFolder))
{
    setObjectName(QStringLiteral("DataFolderWindow"));
    ui::keepPlacementWhenShownAgain(this);
    setWindowTitle(QStringLiteral("Папка данных"));
    m_templateSettings = settingsFilePath(m_programDir);
    m_newYear = [this](const std::string &from, const std::string &to) {
        return carryOverClosedFolder(m_programDir, from, to);
    };

    auto *caption = new QLabel(QStringLiteral("Недавние папки данных:"), this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("RecentList"));
    m_list->setMinimumSize(420, 200);
    m_list->setAlternatingRowColors(true);
    caption->setBuddy(m_list);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("NoteLabel"));
    m_note->setWordWrap(true);
    m_note->hide();

    auto button = [this](const char *name, const char *text, void (DataFolderWindow::*handler)()) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        if (handler)
            connect(b, &QPushButton::clicked, this, handler);
        return b;
    };
    m_open = button("BtnOpen", "Открыть", &DataFolderWindow::BtnOpenClick);
    m_open->setDefault(true);
    QPushButton *browse = button("BtnBrowse", "Открыть папку…", &DataFolderWindow::BtnBrowseClick);
    QPushButton *create = button("BtnCreate", "Создать новую…", &DataFolderWindow::BtnCreateClick);
    QPushButton *newYear = button("BtnNewYear", "Новый год…", &DataFolderWindow::BtnNewYearClick);
    QPushButton *exit = button("BtnExit", m_current.isEmpty() ? "Выход" : "Отмена", nullptr);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_open, browse, create, newYear})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(exit);
    auto *left = new QVBoxLayout;
    left->addWidget(caption);
    left->addWidget(m_list, 1);
    left->addWidget(m_note);
    auto *all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(buttons);

    connect(m_list, &QListWidget::itemActivated, this, [this] { BtnOpenClick(); });
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_open->setEnabled(row >= 0); });
    fillList();
}

void DataFolderWindow::addNote(const QString &text)
{
    m_note->setText(m_note->text().isEmpty() ? text : m_note->text() + QLatin1Char('\n') + text);
    m_note->show();
}

void DataFolderWindow::fillList()
{
    m_list->clear();
    RecentFolders recent;
    for (const QString &folder : recent.list()) {
        if (!isDataFolder(local(folder))) {
            recent.forget(folder);
            addNote(QStringLiteral("Папка %1 не найдена или в ней нет таблиц; она убрана из списка.").arg(shown(folder)));
            continue;
        }
        const FolderSummary s = summarizeFolder(settingsFilePath(m_programDir, local(folder)));
        QString about = s.year.empty() ? QStringLiteral("год не указан")
                                       : QString::fromStdString(s.year) + QStringLiteral(" год");
        if (!s.agent.empty())
            about += QStringLiteral(" · ") + QString::fromStdString(s.agent);
        if (folder == m_current)
            about += QStringLiteral(" · открыта сейчас");
        auto *item = new QListWidgetItem(shown(folder) + QLatin1Char('\n') + about, m_list);
        item->setData(Qt::UserRole, folder);
        item->setToolTip(shown(folder));
    }
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
    else
        addNote(QStringLiteral("Папок данных в списке пока нет: откройте существующую папку или создайте новую."));
    m_open->setEnabled(m_list->currentRow() >= 0);
}

QString DataFolderWindow::selectedFolder() const
{
    if (const QListWidgetItem *item = m_list->currentItem())
        return item->data(Qt::UserRole).toString();
    return m_current;
}

void DataFolderWindow::choose(const QString &folder)
{
    m_chosen = QString::fromStdString(absoluteFolder(local(folder)));
    accept();
}

void DataFolderWindow::BtnOpenClick()
{
    const QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    const QString folder = item->data(Qt::UserRole).toString();
    if (!isDataFolder(local(folder))) {
        ui::appDialogs().error(QStringLiteral("Папка %1 не найдена или в ней нет таблиц.").arg(shown(folder)));
        RecentFolders().forget(folder);
        fillList();
        return;
    }
    choose(folder);
}

void DataFolderWindow::BtnBrowseClick()
{
    const QString folder = ui::appDialogs().chooseFolder(QStringLiteral("Папка данных"), QDir::homePath());
    if (folder.isEmpty())
        return;
    if (!isDataFolder(local(folder))) {
        ui::appDialogs().error(QStringLiteral("В папке %1 нет таблиц данных (base.dbf и других). Выберите "
                                              "другую папку или создайте новую кнопкой «Создать новую…».")
                                   .arg(shown(folder)));
        return;
    }
    choose(folder);
}

void DataFolderWindow::BtnCreateClick()
{
    // A tax agent keeps one folder per reporting year, and reports in one year on the one before.
    const int year = QDate::currentDate().year() - 1;
    QString where = QDir::homePath();
    QString name = QString::number(year);
    // A folder refused is offered again as typed, to be mended rather than typed anew.
    for (;;) {
        const QString typed = ui::appDialogs().chooseNewFolder(QStringLiteral("Новая папка данных"), where, name);
        if (typed.isEmpty())
            return;
        const QString folder = QString::fromStdString(absoluteFolder(local(QDir::fromNativeSeparators(typed))));
        where = QFileInfo(folder).path();
        name = QFileInfo(folder).fileName();
        if (createFolder(folder, year)) {
            choose(folder);
            return;
        }
    }
}

bool DataFolderWindow::createFolder(const QString &folder, int year)
{
    const std::string dir = local(folder);
    if (holdsAnyTable(dir)) {
        ui::appDialogs().error(QStringLiteral("В папке %1 уже есть таблицы данных. Откройте её кнопкой "
                                              "«Открыть папку…» или выберите пустую папку.")
                                   .arg(shown(folder)));
        return false;
    }
    if (const std::string refusal = newDataFolderRefusal(dir); !refusal.empty()) {
        ui::appDialogs().error(sentence(refusal.c_str()) + QLatin1Char('.'));
        return false;
    }
    try {
        createDataFolder(dir);
        writeNewFolderSettings(dir, m_templateSettings, year);
    } catch (const std::exception &e) {
        ui::appDialogs().error(sentence(e.what()));
        return false;
    }
    return true;
}

void DataFolderWindow::BtnNewYearClick()
{
    QString old = selectedFolder();
    if (old.isEmpty()) {
        old = ui::appDialogs().chooseFolder(QStringLiteral("Папка данных прошлого года"), QDir::homePath());
        if (old.isEmpty())
            return;
    }
    if (!isDataFolder(local(old))) {
        ui::appDialogs().error(QStringLiteral("В папке %1 нет таблиц данных.").arg(shown(old)));
        return;
    }
    // A year cannot be raised from nothing: said before anything is asked.
    const FolderSummary s = summarizeFolder(settingsFilePath(m_programDir, local(old)));
    if (s.year.size() != 4 || s.year.find_first_not_of("0123456789") != std::string::npos) {
        ui::appDialogs().error(QStringLiteral("В общих сведениях папки %1 не указан отчетный год. Укажите его "
                                              "(«Настройка» → «Общие сведения») и повторите.")
                                   .arg(shown(old)));
        return;
    }
    const QString target = ui::appDialogs().askText(
        QStringLiteral("Новый год"),
        QStringLiteral("Получатели доходов из папки %1 будут перенесены в новую папку данных:").arg(shown(old)),
        QString::fromStdString(suggestedNewYearFolder(local(old), s.year)));
    if (target.isEmpty())
        return;
    NewYearResult r;
    try {
        r = m_newYear(local(old), absoluteFolder(local(QDir::fromNativeSeparators(target))));
    } catch (const std::exception &e) {
        ui::appDialogs().error(sentence(e.what()));
        return;
    }
    const QString made = QString::fromStdString(r.folder);
    RecentFolders().remember(made, false);
    if (ui::appDialogs().confirm(QStringLiteral("Создана папка данных %1 за %2 год, перенесено справок: %3.\n"
                                                "Открыть её?")
                                     .arg(shown(made), QString::fromStdString(r.year))
                                     .arg(r.certificates))) {
        choose(made);
        return;
    }
    fillList();
}

} // namespace dv
