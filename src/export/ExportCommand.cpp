#include "export/ExportCommand.h"

#include "check/CheckData.h"
#include "data/Codepage.h"
#include "data/CommandHost.h"
#include "data/KeptView.h"
#include "data/Database.h"
#include "ui/Dialogs.h"
#include "data/IniFile.h"
#include "export/SubmissionExport.h"
#include "check/TFormErrors.h"

#include <QDir>
#include <QFileInfo>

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

/// The file and its folder, in the status bar (until the next command) and in a message.
void sayWritten(const std::string &path, int documents, CommandHost &host, ui::Dialogs &dialogs)
{
    const QFileInfo file(QString::fromLocal8Bit(path.c_str()));
    const QString name = file.fileName();
    const QString folder = QDir::toNativeSeparators(file.absolutePath());
    host.setStatus(cp::cp1251FromUtf8Lossy(
        QStringLiteral("Сформирован файл %1 в папке %2").arg(name, folder).toStdString()));
    dialogs.inform(QStringLiteral("Результат"),
                   QStringLiteral("Файл %1 сформирован в папке\n\r%2\n\rДокументов в файле: %3")
                       .arg(name, folder)
                       .arg(documents));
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
        KeptView kept(db.TableBase);
        std::string written;
        int documents = 0;
        try {
            IniFile ini(iniPath);
            const CheckResult check = CheckData(db, ini, true, host);
            documents = check.marked;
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
                        written = exportSubmissionFile(db, ini, folder.toStdString(), check.marked, host,
                                                       systemClock, ops, replaceOld);
                }
                host.setStatus(std::string());
            }
        } catch (...) {
            host.setStatus(std::string());
            throw;
        }
        kept.restore();
        db.filterLines();
        if (!written.empty())
            sayWritten(written, documents, host, dialogs);
    } catch (const std::exception &e) {
        // The register is back as it was by now.
        dialogs.error(QString::fromUtf8(e.what()));
    }
}

} // namespace dv
