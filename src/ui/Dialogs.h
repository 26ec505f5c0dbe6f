// Folder ui/: the building blocks of the windows: data-aware controls and the grid bound to table
// fields, the dialogs seam, the help window, window placement, icons and texts.
// This file: every question, notice and chooser a command shows, behind one seam.
#pragma once

#include <QString>
#include <QStringList>

class QPrinter;
class QWidget;

namespace dv::ui {

/// Every question, notice and chooser a command shows goes through this seam, so that a command
/// runs the same in a test (a scripted implementation that answers and records) as in the program.
class Dialogs
{
public:
    virtual ~Dialogs() = default;

    /// A question captioned "Подтверждение" with the question icon and OK / Cancel (in Russian).
    /// True only for OK. cancelIsDefault makes Cancel the default button.
    virtual bool confirm(const QString &text, bool cancelIsDefault = false) = 0;
    /// A notice with the information icon and OK, under the caption given.
    virtual void inform(const QString &caption, const QString &text) = 0;
    /// A warning dialog (warning icon, OK).
    virtual void warn(const QString &text) = 0;
    /// An error dialog (error icon, OK) under the caption given ("Ошибка" when empty).
    virtual void error(const QString &text, const QString &caption = QString()) = 0;
    /// The folder chooser; an empty result means cancelled.
    virtual QString chooseFolder(const QString &prompt, const QString &startFolder) = 0;
    /// A folder that need not exist yet: the folder it is made in (offered parentFolder) and the
    /// name of the new one (offered name) are typed or picked. Gives the full path, which this
    /// call does not make; empty means cancelled.
    virtual QString chooseNewFolder(const QString &prompt, const QString &parentFolder, const QString &name)
    {
        (void)prompt, (void)parentFolder, (void)name;
        return {};
    }
    /// A file to open, of the kinds filter names ("Архивы zip (*.zip)"); empty means cancelled.
    virtual QString chooseFile(const QString &prompt, const QString &startFolder, const QString &filter)
    {
        (void)prompt, (void)startFolder, (void)filter;
        return {};
    }
    /// A line of text asked for under caption, offered with initial; empty means cancelled.
    virtual QString askText(const QString &caption, const QString &label, const QString &initial)
    {
        (void)caption, (void)label, (void)initial;
        return {};
    }
    /// The print dialog: printer and number of copies. False when cancelled.
    virtual bool choosePrinter(QPrinter &printer, int &copies) = 0;
    /// The print dialog for a report of pageCount pages, offering a page range within them; the
    /// range chosen is left on the printer (printRange(), pageRanges()). By default as
    /// choosePrinter.
    virtual bool choosePrintJob(QPrinter &printer, int &copies, int pageCount)
    {
        (void)pageCount;
        return choosePrinter(printer, copies);
    }
    /// Several files to open at once, of the kinds filter names ("Файлы CSV (*.csv)"); an empty
    /// list means cancelled.
    virtual QStringList chooseFiles(const QString &prompt, const QString &startFolder, const QString &filter)
    {
        (void)prompt, (void)startFolder, (void)filter;
        return {};
    }
    /// A report of many lines in a window of its own under caption (the lines can be scrolled and
    /// copied). With an acceptText the window asks: that button and "Отмена", true only for the
    /// first; without, it only informs ("Закрыть") and gives false.
    virtual bool showReport(const QString &caption, const QString &text, const QString &acceptText)
    {
        (void)caption, (void)text, (void)acceptText;
        return false;
    }
    /// The window that dialogs are shown over (may be null).
    virtual void setParentWindow(QWidget *) {}
};

/// The dialogs the program uses: the Qt implementation unless a test installed its own.
Dialogs &appDialogs();
/// Installs d (not owned) for the program; nullptr returns to the Qt implementation.
void setAppDialogs(Dialogs *d);

} // namespace dv::ui
