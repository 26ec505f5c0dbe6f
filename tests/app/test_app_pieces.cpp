// The smaller pieces of the shell: the splash picture through libjpeg, the help topics by
// context number and F1, the About box, Qt's own texts in Russian, the desktop entry.
#include "AppFixture.h"

#include "app/App.h"
#include "ui/DbGrid.h"
#include "ui/HelpViewer.h"
#include "app/JpegImage.h"
#include "app/TFormAbout.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextBrowser>

namespace dv::test {

TEST(AppPieces, SplashShowsItsPictureDecodedByLibjpeg)
{
    guiApp();
    TFormSplash splash;
    EXPECT_EQ(splash.size(), QSize(150, 98));
    EXPECT_EQ(splash.picture().size(), QSize(150, 98));
    EXPECT_EQ(splash.status(), q("Инициализация . . ."));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);

    QFile f(QStringLiteral(":/splash.jpg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    EXPECT_FALSE(decodeJpeg(bytes).isNull());
    EXPECT_TRUE(decodeJpeg(QByteArray("not a picture")).isNull());
    decodeJpeg(bytes.left(bytes.size() / 3));   // a cut picture neither crashes nor hangs
}

TEST(AppPieces, QtDialogsSpeakRussian)
{
    QApplication &app = guiApp();
    setUpApplication(app);
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), q("Отмена"));

    // the file dialogs' list: the column titles, and the type of a folder, which Qt's own
    // Russian file leaves in English
    const TempDir tmp;
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(tmp.file("2025"))));
    QFileSystemModel model;
    const QModelIndex root = model.setRootPath(QString::fromStdString(tmp.path()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.rowCount(root) == 1; }, 5000));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), q("Имя"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), q("Тип"));
    EXPECT_EQ(model.type(model.index(0, 0, root)), q("Папка"));
}

class AppHelp : public AppTest
{
};

TEST_F(AppHelp, TopicsOpenByContextNumber)
{
    start();
    main().N21Click();
    ASSERT_NE(ui::HelpViewer::current(), nullptr);
    EXPECT_EQ(ui::HelpViewer::current()->context(), 10);
    EXPECT_TRUE(ui::HelpViewer::current()->browser()->toPlainText().contains(q("Содержание")) ||
                ui::HelpViewer::current()->browser()->documentTitle().contains(q("содержание")));
    ASSERT_TRUE(showActive(&main()));
    QTest::keyClick(main().grid(), Qt::Key_F1);
    EXPECT_EQ(ui::HelpViewer::current()->context(), 20);
    EXPECT_TRUE(ui::HelpViewer::current()->browser()->toPlainText().contains(q("Ctrl+Пробел")));
    for (int context : {10, 20, 30, 40, 50}) {
        ui::HelpViewer::showTopic(context);
        EXPECT_FALSE(ui::HelpViewer::current()->browser()->documentTitle().isEmpty()) << context;
    }
    ui::HelpViewer::current()->close();
}

TEST(AppPieces, AboutBoxLinks)
{
    guiApp();
    TFormAbout about;
    EXPECT_EQ(about.windowTitle(), q("О программе"));
    EXPECT_EQ(about.mailLabel()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(about.mailLabel()->property("target").toUrl().scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(about.webLabel()->property("target").toUrl().scheme(), QStringLiteral("https"));
}

TEST(AppPieces, DesktopEntryIsValid)
{
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validate.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    QProcess p;
    p.start(validate, {QStringLiteral(DORVESTA_SOURCE_DIR "/resources/dorvesta.desktop")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
}

} // namespace dv::test
