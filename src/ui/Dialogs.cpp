#include "ui/Dialogs.h"

#include "ui/NewFolderDialog.h"
#include "ui/ReportWindow.h"
#include "platform/GuiSystem.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>

namespace dv::ui {

namespace {

/// A message box sizes itself by its text alone; a short text would leave the caption cut off
/// in the title bar ("Подт…ение"). Widens the box to the caption in a bold title font with room
/// for the frame's icon and buttons.
/// The texts carry the line breaks of the desktop they were written for ("\n\r", "\r\n", a lone
/// "\r"); a message box shows each of them as one break.
QString shownText(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

void fitCaption(QMessageBox &box)
{
    QFont bold = box.font();
    bold.setBold(true);
    const int width = QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + 120;
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

/// The program's dialogs: Qt's message boxes, folder chooser and print dialog. Button texts are
/// Russian through Qt's own translation loaded at start.
class QtDialogs : public Dialogs
{
public:
    bool confirm(const QString &text, bool cancelIsDefault) override
    {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Подтверждение"), shownText(text),
                        QMessageBox::Ok | QMessageBox::Cancel, parent());
        box.setDefaultButton(cancelIsDefault ? QMessageBox::Cancel : QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Cancel);
        fitCaption(box);
        return box.exec() == QMessageBox::Ok;
    }

    void inform(const QString &caption, const QString &text) override
    {
        show(QMessageBox::Information, caption, text);
    }

    void warn(const QString &text) override
    {
        show(QMessageBox::Warning, QStringLiteral("Предупреждение"), text);
    }

    void error(const QString &text, const QString &caption) override
    {
        show(QMessageBox::Critical, caption.isEmpty() ? QStringLiteral("Ошибка") : caption, text);
    }

    QString chooseFolder(const QString &prompt, const QString &startFolder) override
    {
        return QFileDialog::getExistingDirectory(parent(), prompt, startFolder,
                                                 QFileDialog::ShowDirsOnly);
    }

    QString chooseNewFolder(const QString &prompt, const QString &parentFolder, const QString &name) override
    {
        NewFolderDialog dialog(prompt, parentFolder, name, parent());
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.folder();
    }

    QString chooseFile(const QString &prompt, const QString &startFolder, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent(), prompt, startFolder, filter);
    }

    QString askText(const QString &caption, const QString &label, const QString &initial) override
    {
        QInputDialog dialog(parent());
        dialog.setWindowTitle(caption);
        dialog.setLabelText(label);
        dialog.setTextValue(initial);
        dialog.resize(std::max(dialog.sizeHint().width(), 480), dialog.sizeHint().height());
        if (dialog.exec() != QDialog::Accepted)
            return {};
        return dialog.textValue().trimmed();
    }

    bool choosePrinter(QPrinter &printer, int &copies) override
    {
        return choosePrintJob(printer, copies, 0);
    }

    bool choosePrintJob(QPrinter &printer, int &copies, int pageCount) override
    {
        // The system's print dialog lists the installed printers only: with none it cannot open,
        // so the user is told instead of nothing happening. A printer installed since the last
        // print is taken up.
        if (platform::printDialogNeedsAPrinter()) {
            printer.setOutputFormat(QPrinter::NativeFormat);
            if (printer.outputFormat() != QPrinter::NativeFormat) {
                error(QStringLiteral("Не установлен ни один принтер.\n\rУстановите принтер и повторите печать."), QString());
                return false;
            }
        }
        // The page boxes offer the report's own pages, from the first to the last.
        if (pageCount > 0 && printer.printRange() == QPrinter::AllPages)
            printer.setFromTo(1, pageCount);
        // The last number of copies and collation are offered again.
        printer.setCopyCount(m_lastCopies);
        printer.setCollateCopies(m_lastCollate);
        QPrintDialog dialog(&printer, parent());
        dialog.setWindowTitle(QStringLiteral("Печать"));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, pageCount > 0);
        if (pageCount > 0)
            dialog.setMinMax(1, pageCount);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Several copies are several print jobs of our own, so the printer prints one each time.
        copies = qMax(1, printer.copyCount());
        m_lastCopies = copies;
        m_lastCollate = printer.collateCopies();
        printer.setCopyCount(1);
        return true;
    }

    QStringList chooseFiles(const QString &prompt, const QString &startFolder, const QString &filter) override
    {
        return QFileDialog::getOpenFileNames(parent(), prompt, startFolder, filter);
    }

    bool showReport(const QString &caption, const QString &text, const QString &acceptText) override
    {
        return ReportWindow::ask(parent(), caption, text, acceptText);
    }

    void setParentWindow(QWidget *w) override { m_parent = w; }

private:
    QPointer<QWidget> m_parent;
    int m_lastCopies = 1;
    bool m_lastCollate = true;

    /// The active modal dialog, else the window set, else the active window.
    QWidget *parent() const
    {
        if (QWidget *modal = QApplication::activeModalWidget())
            return modal;
        if (m_parent)
            return m_parent.data();
        return QApplication::activeWindow();
    }

    void show(QMessageBox::Icon icon, const QString &caption, const QString &text)
    {
        QMessageBox box(icon, caption, shownText(text), QMessageBox::Ok, parent());
        fitCaption(box);
        box.exec();
    }
};

Dialogs *g_installed = nullptr;

} // namespace

Dialogs &appDialogs()
{
    static QtDialogs qt;
    return g_installed ? *g_installed : qt;
}

void setAppDialogs(Dialogs *d)
{
    g_installed = d;
}

} // namespace dv::ui
