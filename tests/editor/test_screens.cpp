// The editor's windows as a user sees them: no caption or button text is cut off, every code
// box shows its whole field. With DORVESTA_SCREENSHOTS=folder the pages, the board and a book
// are also saved as pictures (run under xvfb-run for the real platform); with
// DORVESTA_DEMO_DIR=folder they show that data folder instead of the test's own.
#include "EditorFixture.h"

#include "ui/DbEdit.h"
#include "data/Database.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTabWidget>

using namespace dv::test;

namespace {

struct EditorScreens : EditorFixture
{
    dv::Database demo;
    std::unique_ptr<dv::TFormSpr> demoSpr;
    std::unique_ptr<dv::TFormSprav> demoEd;
    QString shots = qEnvironmentVariable("DORVESTA_SCREENSHOTS");

    /// The windows to look at: over the demo folder when one is given.
    void SetUp() override
    {
        EditorFixture::SetUp();
        const QString dir = qEnvironmentVariable("DORVESTA_DEMO_DIR");
        if (dir.isEmpty())
            return;
        demo.setDirectory(dir.toStdString());
        demo.openAll();
        demo.filterLines();
        demoSpr = std::make_unique<dv::TFormSpr>(demo);
        demoEd = std::make_unique<dv::TFormSprav>(demo, dir.toStdString() + "/Dorvesta.ini", *demoSpr);
    }
    void TearDown() override
    {
        demoEd.reset();
        demoSpr.reset();
        demo.closeAll();
        EditorFixture::TearDown();
    }
    dv::TFormSprav &editor() { return demoEd ? *demoEd : *ed; }
    dv::TFormSpr &book() { return demoSpr ? *demoSpr : *spr; }
    dv::Database &data() { return demoEd ? demo : db(); }

    void save(QWidget *w, const QString &name)
    {
        if (shots.isEmpty())
            return;
        QDir().mkpath(shots);
        EXPECT_TRUE(w->grab().save(shots + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

    /// Every visible text of the window fits its control.
    void expectNothingClipped(QWidget *window, const QString &where)
    {
        for (QLabel *l : window->findChildren<QLabel *>()) {
            if (!l->isVisibleTo(window) || l->text().isEmpty())
                continue;
            const QSize need = l->wordWrap() ? QSize(l->minimumSizeHint().width(),
                                                     l->heightForWidth(l->width()))
                                             : l->minimumSizeHint();
            EXPECT_GE(l->width(), need.width()) << where.toStdString() << ": " << l->text().toStdString();
            EXPECT_GE(l->height(), need.height()) << where.toStdString() << ": " << l->text().toStdString();
        }
        for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(window) || b->text().isEmpty())
                continue;
            EXPECT_GE(b->width(), b->minimumSizeHint().width()) << where.toStdString() << ": " << b->text().toStdString();
        }
    }
};

TEST_F(EditorScreens, PagesBoardAndBook)
{
    dv::TFormSprav &e = editor();
    e.show();
    QApplication::setActiveWindow(&e);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e, kPatienceMs));
    const char *pages[4] = {"editor-1-recipient", "editor-2-income", "editor-3-deductions", "editor-4-taxes"};
    for (int p = 0; p < 4; ++p) {
        e.pages()->setCurrentIndex(p);
        handlePosted();   // the page laid out
        expectNothingClipped(&e, QString::fromLatin1(pages[p]));
        save(&e, QString::fromLatin1(pages[p]));
    }
    // Code boxes show their whole field.
    e.pages()->setCurrentIndex(0);
    handlePosted();
    for (const char *name : {"INN", "GNI", "DOCUM", "COUNTRY", "INDEX", "REGION", "DOM", "KORPUS", "KVART"}) {
        auto *box = e.findChild<dv::ui::DbEdit *>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr);
        const int need = box->fontMetrics().horizontalAdvance(QString(box->maxLength(), QLatin1Char('0')));
        EXPECT_GE(box->width() - 8 - (box->actions().isEmpty() ? 0 : 20), need) << name;
    }

    e.BtnTblClick();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&e.board(), 15000));
    handlePosted();
    expectNothingClipped(&e.board(), QStringLiteral("board"));
    save(&e.board(), QStringLiteral("board"));
    e.board().hide();

    dv::TFormSpr &b = book();
    b.state().SprEditing = false;
    b.setWindowTitle(QString::fromUtf8(dv::refBookTitle(dv::RefBook::Incomes)));
    data().SourceS.setDataSet(&data().TableSDohod);
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b, kPatienceMs));
    handlePosted();
    expectNothingClipped(&b, QStringLiteral("book"));
    save(&b, QStringLiteral("book-choosing"));
    b.hide();
    b.state().SprEditing = true;
    b.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b, kPatienceMs));
    handlePosted();
    save(&b, QStringLiteral("book-editing"));
    b.hide();
    e.hide();
}

} // namespace
