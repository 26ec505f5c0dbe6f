// The register's autosave ticks also while the editor is open: what is typed in a cell editor
// or a bound box then is written with the rest, not lost.
#include "AppFixture.h"
#include "EditorTyping.h"
#include "StoredText.h"

#include "ui/DbEdit.h"
#include "ui/DbGrid.h"

#include "editor/TFormSprav.h"

#include <QTabWidget>

namespace dv::test {

TEST_F(AppTest, AutosaveWhileTheEditorHoldsTypedTextStoresIt)
{
    const long long id = fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "ИВАНОВ"}});
    fx.addIncome(id, "1010", "1000", "", "");
    start();
    ASSERT_TRUE(base().isOpen());
    Table &dohod = main().db().TableDohod;
    dohod.first();
    const int64_t line = dohod.recNo();
    const int64_t row = base().recNo();
    std::string cell, box;
    ModalWatcher editor([&](QWidget *w) {
        auto *ed = static_cast<TFormSprav *>(w);
        ed->pages()->setCurrentIndex(1);
        auto *grid = ed->findChild<ui::DbGrid *>(QStringLiteral("GridDohod"));
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, grid->columnOfField("SD")));
        grid->edit(grid->currentIndex());
        typeText(QApplication::focusWidget(), QStringLiteral("80000"));
        main().TimerTimer();
        cell = storedText(dohod, line, "SD");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        typeIntoFirstPageBox(ed, "INN", QStringLiteral("770112345678"));
        main().TimerTimer();
        box = storedText(base(), row, "INN");
        ed->reject();
    });
    main().N3Click();
    ASSERT_TRUE(editor.seen());
    EXPECT_EQ(cell, "80000.00");
    EXPECT_EQ(box, "770112345678");
    EXPECT_EQ(dialogs.count(DialogKind::Error), 0) << dialogs.last().text.toStdString();
}

} // namespace dv::test
