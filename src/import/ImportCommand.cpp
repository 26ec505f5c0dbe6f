#include "import/ImportCommand.h"

#include "datafolder/Backup.h"
#include "import/CertificateImport.h"
#include "data/Codepage.h"
#include "data/CommandHost.h"
#include "datafolder/DataFolder.h"
#include "data/Database.h"
#include "ui/Dialogs.h"
#include "data/KeptView.h"
#include "data/FolderTransaction.h"
#include "data/IniFile.h"

#include <QDir>

#include <exception>

namespace dv {

namespace {

const QString kCaption = QStringLiteral("Импорт");

QString u(const std::string &utf8) { return QString::fromStdString(utf8); }

} // namespace

bool runImportCommand(Database &db, const std::string &iniPath, CommandHost &host, ui::Dialogs &dialogs)
{
    db.postPending();
    const std::string folder = absoluteFolder(db.TableBase.directory());
    const QStringList chosen = dialogs.chooseFiles(
        QStringLiteral("Импорт справок из файлов CSV"), QString::fromStdString(folder),
        QStringLiteral("Справки и, при желании, их строки доходов и вычетов (*.csv);;Все файлы (*)"));
    if (chosen.isEmpty())
        return false;
    std::vector<std::string> files;
    for (const QString &f : chosen)
        files.push_back(QDir::toNativeSeparators(f).toStdString());

    imp::CertificateImport import(db.TableBase, db.TableDohod, db.TableVychet);
    {
        WaitScope wait(host);
        StatusScope status(host, cp::cp1251FromUtf8Lossy("Проверка файлов импорта . . ."));
        IniFile settings(iniPath);
        import.check(files, settings);
    }
    const imp::ImportReport &checked = import.report();
    if (!checked.passed()) {
        dialogs.showReport(kCaption, u(checked.text()), QString());
        return false;
    }
    if (!dialogs.showReport(kCaption, u(checked.text()) + QStringLiteral("\nДобавить справки?"),
                            QStringLiteral("Добавить")))
        return false;

    {
        WaitScope wait(host);
        StatusScope status(host, cp::cp1251FromUtf8Lossy("Импорт . . ."));
        try {
            Backup::make(folder, Backup::Occasion::Import, true, iniPath);
        } catch (const std::exception &e) {
            dialogs.error(u(e.what()) + QStringLiteral("\nБез резервной копии справки не добавлены."));
            return false;
        }
        Table &base = db.TableBase;
        KeptView quiet(base, KeptView::Quiet);
        std::unique_ptr<FolderTransaction> transaction;
        try {
            IniFile settings(iniPath);
            import.add(settings, transaction);
            for (Table *t : {&db.TableBase, &db.TableDohod, &db.TableVychet})
                t->save();
            transaction->commit();
        } catch (const std::exception &e) {
            // What was appended goes again, LastID with it: the tables are as before.
            QString text = u(e.what()) + QStringLiteral("\nСправки не добавлены.");
            if (transaction) {
                try {
                    const FolderRecovery r = recoverWithTablesClosed(
                        *transaction, {&db.TableBase, &db.TableDohod, &db.TableVychet});
                    if (r.outcome != FolderRecovery::Outcome::RolledBack)
                        text += QStringLiteral("\n") + u(r.message);
                } catch (const std::exception &again) {
                    text += QStringLiteral("\n") + u(again.what());
                }
                db.filterLines();
            }
            quiet.restoreFailed();
            dialogs.error(text);
            return false;
        }
        base.gotoBookmark(Bookmark{import.firstAddedRecord()});
        quiet.restore();   // the register and the line filters follow the first new certificate
    }
    // the values put right were listed in the report before adding; a message box says the counts
    dialogs.inform(kCaption, u(import.report().summaryText()));
    return true;
}

} // namespace dv
