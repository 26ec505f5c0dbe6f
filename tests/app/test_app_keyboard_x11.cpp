// The keyboard as a bookkeeper uses it, under a window manager with real keys (Xvfb + openbox,
// xdotool, 70 ms between keys): every menu and item has its own Alt letter (this table needs no
// display); F10 opens the menu bar; Esc closes the errors window, a reference book and the
// preview; the settings window takes the first digits typed into its first box; a cancelled
// address lookup puts the cursor back where it was. Skipped where Xvfb, openbox or xdotool are
// missing.
#include "AppFixture.h"
#include "RealDisplay.h"
#include "XInput.h"

#include "check/CheckData.h"
#include "ui/DbComboEdit.h"
#include "app/TFormErrors.h"
#include "editor/TFormSpr.h"
#include "editor/TFormSprav.h"

#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>

#include <functional>
#include <set>

namespace dv::test {

namespace {

/// The letter after '&' in a menu text, in capitals; 0 when there is none or more than one.
QChar accelerator(const QString &text)
{
    const int at = text.indexOf(QLatin1Char('&'));
    if (at < 0 || at + 1 >= text.size() || text.indexOf(QLatin1Char('&'), at + 1) >= 0)
        return QChar();
    return text.at(at + 1).toUpper();
}

/// Checks that every action of a menu (and its submenus) has one accelerator letter of its own.
void expectUniqueAccelerators(const QString &where, const QList<QAction *> &actions)
{
    std::set<QChar> seen;
    for (QAction *a : actions) {
        if (a->isSeparator() || !a->isVisible() || a->text().isEmpty())
            continue;
        SCOPED_TRACE((where + QStringLiteral(" → ") + a->text()).toStdString());
        const QChar letter = accelerator(a->text());
        ASSERT_FALSE(letter.isNull());
        EXPECT_TRUE(letter.isLetter());
        EXPECT_TRUE(seen.insert(letter).second) << "used twice: " << QString(letter).toStdString();
        if (a->menu())
            expectUniqueAccelerators(a->text(), a->menu()->actions());
    }
}

QProcess *lastXdotool = nullptr;

/// xdotool with its arguments, started now; its keys go to the window with the focus. The keys
/// of the call before have all been sent first (a modifier still held would change these).
void xdotool(const QStringList &args)
{
    if (lastXdotool) {
        lastXdotool->waitForFinished(kPatienceMs);
        delete lastXdotool;
    }
    lastXdotool = new QProcess;
    lastXdotool->start(QStringLiteral("xdotool"), args);
}

/// Waits, handling events, until the keys of the last xdotool call have all been sent, so that
/// none is left to reach the windows of the next test (a test may be done after the first of
/// its keys: a second Escape then closed the next test's errors window as it came up).
void finishTyping()
{
    if (!lastXdotool)
        return;
    waitUntil([] { return lastXdotool->state() == QProcess::NotRunning; });
    delete lastXdotool;
    lastXdotool = nullptr;
    QCoreApplication::processEvents();
}

/// Keys typed 70 ms apart.
QStringList keys(std::initializer_list<const char *> names)
{
    QStringList out{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("70")};
    for (const char *n : names)
        out << QString::fromLatin1(n);
    return out;
}

/// Once ready() holds (a window is up and active), act() runs, once; polled while modal loops
/// run. After a minute it gives up and closes the active modal window, so a missing key
/// cannot hang the test.
void whenReady(std::function<bool()> ready, std::function<void()> act, bool *gaveUp = nullptr)
{
    auto *timer = new QTimer;
    auto *waited = new int(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (ready()) {
            timer->stop();
            timer->deleteLater();
            delete waited;
            act();
            return;
        }
        if ((*waited += 20) > kPatienceMs) {
            timer->stop();
            timer->deleteLater();
            delete waited;
            if (gaveUp)
                *gaveUp = true;
            if (QWidget *m = QApplication::activeModalWidget())
                m->close();
        }
    });
    timer->start(20);
}

bool activeModal(const char *objectName)
{
    QWidget *m = QApplication::activeModalWidget();
    return m && m->objectName() == QLatin1String(objectName) && m->isActiveWindow() && XInput::hasKeyboard(m);
}

class KeyboardOnDisplay : public AppTest
{
protected:
    void SetUp() override
    {
        if (!onRealDisplay())
            GTEST_SKIP() << "runs on a display with a window manager (see KeyboardX11)";
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool is missing";
    }
    void TearDown() override { finishTyping(); }
    /// The register shown and active, with one marked certificate living in Moscow.
    void startActive()
    {
        const long long id = fx.addCertificate({{"NSPRAV", "1"}, {"LNAME", "ИВАНОВ"}, {"FNAME", "ИВАН"},
                                               {"MARK", "Ц"}, {"GOROD", "МОСКВА"}, {"STATUS", "1"}, {"MESTO", "1"}});
        fx.addIncome(id, "2000", "1000", "", "");
        for (const char *code : {"Г", "Д", "П"})
            fx.addRef(fx.db().TableSAdr, code, "Элемент");
        fx.addRef(fx.db().TableSDoc, "21", "Паспорт");
        start();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main(), kPatienceMs));
        ASSERT_TRUE(wait([this] { return XInput::hasKeyboard(&main()); }));
    }
    bool wait(const std::function<bool()> &cond) { return waitUntil(cond); }
};

} // namespace

TEST(KeyboardAccelerators, EveryMenuAndItemHasALetterOfItsOwn)
{
    guiApp();
    TempDir store;
    ui::FormStore::setDefaultPath(QString::fromStdString(store.file("Dorvesta_R.ini")));
    {
        TFormMain main;
        expectUniqueAccelerators(QStringLiteral("menu bar"), main.menuBar()->actions());
        expectUniqueAccelerators(QStringLiteral("marks"), main.findChild<QMenu *>(QStringLiteral("PopupMenu1"))->actions());
        Database db;
        TFormSpr spr(db);
        for (QMenu *m : spr.findChildren<QMenu *>())
            expectUniqueAccelerators(QStringLiteral("reference book"), m->actions());
    }
    ui::FormStore::setDefaultPath(QString());
}

TEST_F(KeyboardOnDisplay, F10OpensTheMenuBar)
{
    startActive();
    xdotool(keys({"F10"}));
    ASSERT_TRUE(wait([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }));
    EXPECT_EQ(qobject_cast<QMenu *>(QApplication::activePopupWidget())->title(), q("&Физ.лицо"));
    xdotool(keys({"Right"}));   // the arrows go on to the next menu
    EXPECT_TRUE(wait([] {
        auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return m && m->title() == q("&Настройка");
    }));
    xdotool(keys({"Escape", "Escape"}));
    EXPECT_TRUE(wait([] { return QApplication::activePopupWidget() == nullptr; }));
}

TEST_F(KeyboardOnDisplay, EscClosesTheErrorsWindowTheReferenceBookAndThePreview)
{
    startActive();
    // The errors window, not modal.
    TFormErrors &errors = windows->FormErrors();
    Finding finding;
    finding.rule = "S1";
    finding.line = "- Не указан ИНН";
    errors.setLines({finding});
    errors.showErrors();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&errors, kPatienceMs));
    ASSERT_TRUE(wait([&] { return XInput::hasKeyboard(&errors); }));
    xdotool(keys({"Escape"}));
    EXPECT_TRUE(wait([&] { return !errors.isVisible(); }));

    struct Modal
    {
        const char *name;
        const char *objectName;
        std::function<void()> open;
    } modals[] = {
        {"a reference book opened for editing", "FormSpr", [this] { main().N14Click(); }},
        {"the preview of the certificates", "FormPreview", [this] { main().N8PClick(); }},
    };
    for (const Modal &m : modals) {
        SCOPED_TRACE(m.name);
        bool gaveUp = false, seen = false;
        whenReady([&] { return activeModal(m.objectName); },
                  [&] {
                      seen = true;
                      xdotool(keys({"Escape"}));
                  },
                  &gaveUp);
        m.open();   // returns once the window is closed
        EXPECT_TRUE(seen);
        EXPECT_FALSE(gaveUp) << "Esc did not close it";
    }
}

TEST_F(KeyboardOnDisplay, TheSettingsWindowTakesTheFirstDigitsIntoItsFirstBox)
{
    startActive();
    QString typed;
    bool gaveUp = false;
    whenReady([] { return activeModal("FormNastr"); },
              [&] {
                  xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("70"), QStringLiteral("0274")});
                  whenReady([] {
                      auto *inn = QApplication::activeModalWidget()->findChild<QLineEdit *>(QStringLiteral("EditINN"));
                      return inn && inn->text().size() == 4;
                  },
                            [&] {
                                QWidget *w = QApplication::activeModalWidget();
                                typed = w->findChild<QLineEdit *>(QStringLiteral("EditINN"))->text();
                                w->close();
                            },
                            &gaveUp);
              },
              &gaveUp);
    main().N12Click();
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(typed, QStringLiteral("0274"));
    EXPECT_EQ(ini().readString("Settings", "INN", ""), "0274");
}

TEST_F(KeyboardOnDisplay, ACancelledAddressLookupPutsTheCursorBack)
{
    startActive();
    QString text;
    int cursor = -1;
    bool gaveUp = false;
    whenReady([] { return activeModal("FormSprav"); },
              [&] {
                  TFormSprav *ed = &windows->FormSprav();
                  auto *gorod = ed->findChild<ui::DbComboEdit *>(QStringLiteral("GOROD"));
                  ed->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(0);
                  gorod->setFocus(Qt::OtherFocusReason);
                  gorod->setCursorPosition(int(gorod->text().size()));   // after «МОСКВА»
                  xdotool(keys({"1", "alt+Down"}));   // typed, then the book of address elements
                  whenReady([] { return activeModal("FormSpr"); },
                            [&, gorod] {
                                xdotool(keys({"Escape"}));
                                whenReady([gorod] { return activeModal("FormSprav") && gorod->hasFocus(); },
                                          [&, gorod] {
                                              xdotool(keys({"space", "5"}));
                                              whenReady([gorod] { return gorod->text().size() >= 9; },
                                                        [&, gorod] {
                                                            text = gorod->text();
                                                            cursor = gorod->cursorPosition();
                                                            QApplication::activeModalWidget()->close();
                                                        },
                                                        &gaveUp);
                                          },
                                          &gaveUp);
                            },
                            &gaveUp);
              },
              &gaveUp);
    main().N3Click();
    EXPECT_FALSE(gaveUp);
    EXPECT_EQ(text, q("МОСКВА1 5"));
    EXPECT_EQ(cursor, 9);
}

TEST(KeyboardX11, UnderAWindowManager)
{
    RealDisplay display;
    if (!display.ok())
        GTEST_SKIP() << display.why();
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xdotool is missing";
    EXPECT_EQ(display.runTest("KeyboardOnDisplay.*"), 0) << display.output();
}

} // namespace dv::test
