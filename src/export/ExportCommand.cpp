#include "ExportCommand.h"

#include "CheckData.h"
#include "Codepage.h"
#include "CommandHost.h"
#include "CursorPause.h"
#include "Database.h"
#include "Dialogs.h"
#include "IniFile.h"
#include "SubmissionExport.h"
#include "TFormErrors.h"

#include <QDir>

#include <exception>

namespace dv {

namespace {

/// The folder the chooser opens at: the diskette drive where there is one, the home folder
/// otherwise.
QString startFolder()
{
#ifdef Q_OS_WIN
    if (QDir(QStringLiteral("A:\\")).exists())
        return QStringLiteral("A:\\");
#endif
    return QDir::homePath();
}

std::string status(const char *utf8)
{
    return cp::cp1251FromUtf8(utf8).value();
}

} // namespace

void runExportCommand(Database &db, const std::string &iniPath, CommandHost &host,
                      ui::Dialogs &dialogs, TFormErrors &errors, FileOps &ops)
{
    if (!dialogs.confirm(QStringLiteral("Сформировать файл для всех\n\rотмеченных физических лиц ?")))
        return;
    try {
        // A pending edit is posted before the row is remembered, so an inserted row is kept too.
        db.postPending();
        CursorPause pause(db.TableBase);
        try {
            IniFile ini(iniPath);
            const CheckResult check = CheckData(db, ini, true, host);
            errors.setLines(check.findings);
            if (!check.passed) {
                errors.showErrors();
            } else {
                if (check.marked == 0) {
                    dialogs.warn(QStringLiteral("Нет отмеченных физ.лиц\n\rдля формирования файла"));
                } else {
                    host.setStatus(status("Выбор папки . . ."));
                    const QString folder = dialogs.chooseFolder(
                        QStringLiteral("Выберите папку для создания файла"), startFolder());
                    // A medium too full for the new file beside the old one of its name: the
                    // user decides whether the old file goes first.
                    const ReplaceOldFirst replaceOld = [&dialogs](const NoRoom &room) {
                        return dialogs.confirm(QStringLiteral("Новый файл не помещается на диск рядом со старым файлом ")
                                               + QString::fromLocal8Bit(room.path.c_str()) + QStringLiteral(".\n\r")
                                               + QString::fromUtf8(noRoomText(room))
                                               + QStringLiteral("\n\rУдалить старый файл и записать новый на его место ?"));
                    };
                    if (!folder.isEmpty())
                        exportSubmissionFile(db, ini, folder.toStdString(), check.marked, host, systemClock,
                                             ops, replaceOld);
                }
                host.setStatus(std::string());
            }
        } catch (...) {
            host.setStatus(std::string());
            throw;
        }
        pause.restore();
        db.filterLines();
    } catch (const std::exception &e) {
        // The pause has put the register back by now.
        dialogs.error(QString::fromUtf8(e.what()));
    }
}

} // namespace dv
