// The register window when another program changes a table under it: the write that met the
// change was refused with a message naming the table; the folder is then read again.
#include "app/TFormMain.h"

#include "ui/DbGrid.h"
#include "app/Guarded.h"
#include "data/OutsideChange.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

namespace dv {

namespace {

/// A question or a message the user is reading: waited for, never closed from here.
bool isMessage(QWidget *w)
{
    return qobject_cast<QMessageBox *>(w) || qobject_cast<QFileDialog *>(w) || qobject_cast<QInputDialog *>(w);
}

} // namespace

void TFormMain::watchOutsideChanges(bool on)
{
    if (!on) {
        setOutsideChangeListener({}, {});
        return;
    }
    setOutsideChangeListener(
        [this](const std::string &) {
            if (m_reopenPending)
                return;
            m_reopenPending = true;
            QTimer::singleShot(0, this, [this] { reopenChangedFolder(); });
        },
        "Таблицы папки данных будут прочитаны заново");
}

void TFormMain::reopenChangedFolder()
{
    if (m_closing || m_runEnded) {
        m_reopenPending = false;
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (ui::WaitCursor::depth() > 0 || (modal && isMessage(modal))) {
        QTimer::singleShot(100, this, [this] { reopenChangedFolder(); });
        return;
    }
    // What was being typed into a changed table cannot be written: it goes.
    for (Table *t : m_db.all())
        if (t->isOpen() && t->isEditing() && t->isChangedFromOutside())
            t->cancel();
    if (modal) {
        // The editor or a reference book open over the tables closes first (posting what is
        // typed into the tables that are still the files opened).
        modal->close();
        QTimer::singleShot(0, this, [this] { reopenChangedFolder(); });
        return;
    }
    m_reopenPending = false;
    // Rows being edited in the tables that are unchanged are posted, as before any close.
    for (Table *t : m_db.all())
        if (t->isOpen() && t->isEditing())
            try {
                t->post();
            } catch (const std::exception &) {
                t->cancel();
            }
    ui::WaitCursorScope wait;
    closeFolder();
    if (openFolder(m_folder, false, false) == FolderOpen::Opened)
        guarded([this] { m_db.filterLines(); });
    Enab();
    m_grid->setFocus();
}

} // namespace dv
