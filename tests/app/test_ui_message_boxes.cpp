// The program's message boxes: a short question still shows its whole caption in the title bar.
#include "ui/Dialogs.h"
#include "GuiApp.h"

#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

/// The width a title bar needs for caption: the text in a bold font, the frame's icon and its
/// three buttons.
int titleWidth(const QWidget &w, const QString &caption)
{
    QFont bold = w.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(caption) + 100;
}

TEST(MessageBoxes, ShortMessagesShowTheirWholeCaption)
{
    dv::test::guiApp();
    struct Row { const char *caption, *text; };
    const Row rows[] = {
        {"Подтверждение", "Удалить строку ?"},
        {"Предупреждение", "Нет"},
        {"Ошибка", "!"},
    };
    for (const Row &r : rows) {
        const QString caption = QString::fromUtf8(r.caption);
        SCOPED_TRACE(r.caption);
        int width = 0, needed = 0;
        QString shownCaption;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shownCaption = box->windowTitle();
            width = box->width();
            needed = titleWidth(*box, caption);
            box->done(QMessageBox::Cancel);
        });
        dv::ui::Dialogs &d = dv::ui::appDialogs();
        const QString text = QString::fromUtf8(r.text);
        if (caption == QStringLiteral("Подтверждение"))
            d.confirm(text);
        else if (caption == QStringLiteral("Предупреждение"))
            d.warn(text);
        else
            d.error(text);
        EXPECT_EQ(shownCaption, caption);
        EXPECT_GE(width, needed);
    }
}

} // namespace

namespace {

TEST(MessageBoxes, LineBreaksOfEveryKindShowAsOne)
{
    dv::test::guiApp();
    for (const char *text : {"один\n\rдва", "один\r\nдва", "один\rдва", "один\nдва"}) {
        SCOPED_TRACE(text);
        QString shown;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->text();
            box->done(QMessageBox::Cancel);
        });
        dv::ui::appDialogs().confirm(QString::fromUtf8(text));
        EXPECT_EQ(shown, QStringLiteral("один\nдва"));
    }
}

} // namespace
