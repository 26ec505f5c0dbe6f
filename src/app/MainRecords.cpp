// Adding, deleting and renumbering certificates: the questions and what the register shows; the
// work is done by the commands (commands/AddCertificate.h, DeleteCertificate.h,
// RenumberCertificates.h).
#include "app/TFormMain.h"

#include "app/Guarded.h"
#include "commands/AddCertificate.h"
#include "commands/DeleteCertificate.h"
#include "commands/RenumberCertificates.h"
#include "ui/Dialogs.h"

namespace dv {

void TFormMain::N4Click()
{
    if (m_db.viewOnly)
        return;   // the keys and clicks of the grid write nothing into a folder open for viewing
    if (!tablesOpen(m_db.TableBase))
        return;
    const AddedCertificate added = addCertificate(m_db, m_folder, m_settingsPath);
    showMessages(added);
    if (!added.begun)
        return;
    // The commands follow the new row (or the rows as they were); the editor opens on it.
    Enab();
    if (added.done)
        openEditor();
}

void TFormMain::N5Click()
{
    if (m_db.viewOnly)
        return;
    if (!m_db.TableBase.isOpen() || m_db.TableBase.isEmpty())
        return;
    if (!ui::appDialogs().confirm(QStringLiteral("Удалить физическое лицо ?")))
        return;
    const DeletedCertificate deleted = deleteCertificate(m_db, m_folder);
    showMessages(deleted);
    if (deleted.begun)
        Enab();
}

void TFormMain::N10Click()
{
    if (m_db.viewOnly)
        return;
    if (!m_db.TableBase.isOpen() || m_db.TableBase.isEmpty())
        return;
    if (!ui::appDialogs().confirm(QStringLiteral("Упорядочить №№ справок в соответствии\n"
                                                 "с сортировкой по ФИО ?")))
        return;
    showMessages(renumberCertificates(m_db, *this));
}

} // namespace dv
