// The print dialog offers the last number of copies and the last collation again.
#include "Dialogs.h"
#include "GuiApp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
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

} // namespace
