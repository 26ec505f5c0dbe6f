// The errors window as a way to the certificates: following its lines, and the lines of
// certificates edited since the check drawn dimmed, with the texts as the check wrote them.
#include "CheckFixture.h"
#include "GuiApp.h"
#include "app/TFormErrors.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include <gtest/gtest.h>

using namespace dv;
using namespace dv::test;

namespace {

class ErrorsWindow : public ::testing::Test, public GuiAppInit
{
protected:
    CheckFixture fx;
    TFormErrors errors;
    long long first = 0, second = 0;
    CheckResult result;

    void SetUp() override
    {
        first = fx.addCertificate(CheckFixture::certificate({{"NSPRAV", "1"}, {"STATUS", ""}, {"DS", ""}}));
        second = fx.addCertificate(CheckFixture::certificate({{"NSPRAV", "2"}, {"LNAME", "ЖУКОВ"}, {"DR", ""}}));
        Settings s = CheckFixture::validSettings();
        s["Settings"]["FIO"] = "";
        result = fx.run(s);
        ASSERT_EQ(rulesOf(result), (std::vector<std::string>{"S11", "R18", "R40", "R8"}));
        errors.setLines(result.findings);
        errors.watch(&fx.db());
        errors.show();
        QObject::connect(&errors, &TFormErrors::followRequested,
                         [this](const Finding &f) { followed.push_back(f); });
    }
    void TearDown() override { errors.watch(nullptr); }

    /// The findings followed, in order.
    std::vector<Finding> followed;
    std::vector<std::string> followedRules() const
    {
        std::vector<std::string> out;
        for (const Finding &f : followed)
            out.push_back(f.rule);
        return out;
    }

    QPoint lineCentre(int line)
    {
        const QTextBlock b = errors.Memo->document()->findBlockByNumber(line);
        QTextCursor c(b);
        return errors.Memo->cursorRect(c).center() + QPoint(20, 0);
    }

    void editCertificate(long long id, const char *field, const char *value)
    {
        Table &t = fx.db().TableBase;
        for (t.first(); !t.eof(); t.next())
            if (std::llround(t.fieldByName("ID").asFloat()) == id)
                break;
        t.edit();
        t.fieldByName(field).setAsString(value);
        t.post();
    }
};

} // namespace

TEST_F(ErrorsWindow, DoubleClickAndEnterFollowTheLineTheyAreOn)
{
    QTest::mouseDClick(errors.Memo->viewport(), Qt::LeftButton, {}, lineCentre(2));
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_EQ(followed[0].rule, "R40");
    EXPECT_EQ(followed[0].id, first);

    // Enter follows the line the cursor is on; the arrows walk the lines of a read-only memo.
    errors.Memo->setFocus();
    errors.Memo->moveCursor(QTextCursor::Start);
    QTest::keyClick(errors.Memo, Qt::Key_Return);
    QTest::keyClick(errors.Memo, Qt::Key_Down);
    QTest::keyClick(errors.Memo, Qt::Key_Down);
    QTest::keyClick(errors.Memo, Qt::Key_Down);
    QTest::keyClick(errors.Memo, Qt::Key_Enter);
    EXPECT_EQ(followedRules(), (std::vector<std::string>{"R40", "S11", "R8"}));
    EXPECT_EQ(followed.back().id, second);

    // The list stays as it was; a line past the end follows nothing.
    errors.followLine(4);
    EXPECT_EQ(followed.size(), 3u);
    EXPECT_EQ(errors.lines().size(), 4);
}

TEST_F(ErrorsWindow, LinesOfEditedCertificatesAreMarkedTheirTextsStay)
{
    const QStringList before = errors.lines();
    EXPECT_FALSE(errors.isEdited(1));

    // The register's mark is not an edit of the certificate.
    editCertificate(first, "MARK", " ");
    EXPECT_FALSE(errors.isEdited(1));
    EXPECT_TRUE(errors.Memo->extraSelections().isEmpty());

    editCertificate(first, "STATUS", "1");
    EXPECT_FALSE(errors.isEdited(0));   // a settings line belongs to no certificate
    EXPECT_TRUE(errors.isEdited(1));
    EXPECT_TRUE(errors.isEdited(2));
    EXPECT_FALSE(errors.isEdited(3));
    EXPECT_EQ(errors.Memo->extraSelections().size(), 2);
    EXPECT_EQ(errors.lines(), before);

    // An edit of a line of the other certificate marks its lines too.
    editCertificate(second, "LNAME", test::cp("ЖУКОВ").c_str());
    EXPECT_TRUE(errors.isEdited(3));

    // The next check starts again with nothing marked.
    errors.setLines(fx.run().findings);
    for (int i = 0; i < errors.lines().size(); ++i)
        EXPECT_FALSE(errors.isEdited(i)) << i;
    EXPECT_TRUE(errors.Memo->extraSelections().isEmpty());
}

TEST(ErrorsWindowForm, Form)
{
    guiApp();
    TFormErrors w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Ошибки при проверке данных"));
    EXPECT_EQ(w.font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(w.font().pointSize(), 8);
    EXPECT_TRUE(w.Memo->isReadOnly());
    EXPECT_EQ(w.Memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(w.Memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_FALSE(w.isModal());

    w.showErrors();
    EXPECT_EQ(w.frameGeometry().size(), QSize(583, 348));
    EXPECT_EQ(w.Memo->geometry(), w.rect());   // the memo fills the client area

    Finding f;
    f.line = dv::test::cp("- ПЕТРОВ ИВАН СЕРГЕЕВИЧ: длинная строка, которая переносится по ширине окна");
    w.setLines({f, f});
    EXPECT_EQ(w.lines().size(), 2);
    w.close();                                   // only hides
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.lines().size(), 2);
    w.showErrors();
    EXPECT_TRUE(w.isVisible());
}
