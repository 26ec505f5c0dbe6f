#include "ui/HelpViewer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QHBoxLayout>

namespace dv::ui {

namespace {
QPointer<HelpViewer> g_viewer;
}

QString HelpViewer::pageOf(int context)
{
    switch (context) {
    case 20: return QStringLiteral("qrc:/help/register.html");
    case 30: return QStringLiteral("qrc:/help/editor.html");
    case 40: return QStringLiteral("qrc:/help/settings.html");
    case 50: return QStringLiteral("qrc:/help/books.html");
    default: return QStringLiteral("qrc:/help/contents.html");
    }
}

HelpViewer::HelpViewer(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpViewer"));
    setWindowTitle(QStringLiteral("Справка: Дорвеста 2.0"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    auto *buttons = new QHBoxLayout;
    auto *contents = new QPushButton(QStringLiteral("Содержание"), this);
    auto *back = new QPushButton(QStringLiteral("Назад"), this);
    auto *close = new QPushButton(QStringLiteral("Закрыть"), this);
    buttons->addWidget(contents);
    buttons->addWidget(back);
    buttons->addStretch(1);
    buttons->addWidget(close);
    lay->addLayout(buttons);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    lay->addWidget(m_browser, 1);
    connect(contents, &QPushButton::clicked, this, [this] { open(10); });
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    back->setEnabled(false);
    resize(620, 520);
}

void HelpViewer::open(int context)
{
    m_context = context;
    m_browser->setSource(QUrl(pageOf(context)));
}

HelpViewer *HelpViewer::current()
{
    return g_viewer.data();
}

void HelpViewer::showTopic(int context)
{
    // Over the active modal window, if any, so that the modal window does not block it.
    QWidget *owner = QApplication::activeModalWidget();
    if (g_viewer && g_viewer->parentWidget() != owner) {
        const QRect g = g_viewer->geometry();
        g_viewer->setParent(owner, Qt::Window);
        g_viewer->setGeometry(g);
    }
    if (!g_viewer) {
        g_viewer = new HelpViewer(owner);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, g_viewer.data(), &QObject::deleteLater);
        // First shown beside the window that asked, on its screen.
        if (QWidget *near = owner ? owner : QApplication::activeWindow()) {
            QRect r = g_viewer->frameGeometry();
            r.moveCenter(near->frameGeometry().center() + QPoint(40, 30));
            if (QScreen *s = near->screen())
                r.moveTopLeft(QPoint(qBound(s->availableGeometry().left(), r.left(),
                                            s->availableGeometry().right() - r.width()),
                                     qBound(s->availableGeometry().top(), r.top(),
                                            s->availableGeometry().bottom() - r.height())));
            g_viewer->move(r.topLeft());
        }
    }
    g_viewer->open(context);
    g_viewer->show();
    g_viewer->raise();
    g_viewer->activateWindow();
}

void HelpViewer::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

void installHelpKey(QWidget *window, int context)
{
    auto *sc = new QShortcut(QKeySequence(Qt::Key_F1), window);
    sc->setContext(Qt::WindowShortcut);
    QObject::connect(sc, &QShortcut::activated, window, [context] { HelpViewer::showTopic(context); });
}

} // namespace dv::ui
