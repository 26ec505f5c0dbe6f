// The print dialog offers the last number of copies and the last collation again.
#include "ui/Dialogs.h"
#include "GuiApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

/// Acts on the print dialog once it is up, then accepts it.
void whenPrintDialog(const std::function<void(QSpinBox *copies, QCheckBox *collate)> &act)
{
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [act, attempt] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(10, *attempt);
            return;
        }
        act(dialog->findChild<QSpinBox *>(QStringLiteral("copies")),
            dialog->findChild<QCheckBox *>(QStringLiteral("collate")));
        dialog->accept();
    };
    QTimer::singleShot(0, *attempt);
}

TEST(PrintDialog, OffersTheLastCopiesAndCollation)
{
    dv::test::guiApp();
    dv::ui::Dialogs &dialogs = dv::ui::appDialogs();
    QPrinter printer(QPrinter::HighResolution);
    int copies = 0;
    whenPrintDialog([](QSpinBox *count, QCheckBox *collate) {
        ASSERT_NE(count, nullptr);
        ASSERT_NE(collate, nullptr);
        EXPECT_EQ(count->value(), 1);
        count->setValue(3);
        collate->setChecked(false);
    });
    ASSERT_TRUE(dialogs.choosePrintJob(printer, copies, 4));
    EXPECT_EQ(copies, 3);
    EXPECT_EQ(printer.copyCount(), 1);   // the copies are jobs of our own

    int shownCopies = 0;
    bool shownCollate = true;
    whenPrintDialog([&](QSpinBox *count, QCheckBox *collate) {
        ASSERT_NE(count, nullptr);
        ASSERT_NE(collate, nullptr);
        shownCopies = count->value();
        shownCollate = collate->isChecked();
    });
    ASSERT_TRUE(dialogs.choosePrintJob(printer, copies, 4));
    EXPECT_EQ(shownCopies, 3);
    EXPECT_FALSE(shownCollate);
    EXPECT_EQ(copies, 3);
}

/// Runs act on the first modal window of type W once it is up.
template <class W>
void whenModal(const std::function<void(W *)> &act)
{
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [act, attempt] {
        auto *w = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!w) {
            QTimer::singleShot(10, *attempt);
            return;
        }
        act(w);
    };
    QTimer::singleShot(0, *attempt);
}

TEST(PrintDialog, AsksBeforeReplacingAFile)
{
    dv::test::guiApp();
    dv::ui::Dialogs &dialogs = dv::ui::appDialogs();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("справки.pdf"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
    old.close();
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "kept");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(path);
        int copies = 0;
        QString asked;
        bool stayedOpen = false;
        whenModal<QPrintDialog>([&](QPrintDialog *dialog) {
            whenModal<QMessageBox>([&, dialog](QMessageBox *box) {
                asked = box->text();
                box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
                if (!replace)
                    QTimer::singleShot(50, dialog, [&, dialog] {
                        stayedOpen = dialog->isVisible();
                        dialog->reject();
                    });
            });
            dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
        EXPECT_EQ(dialogs.choosePrintJob(printer, copies, 1), replace);
        EXPECT_TRUE(asked.contains(path)) << asked.toStdString();
        EXPECT_EQ(stayedOpen, !replace);
    }
}

} // namespace
