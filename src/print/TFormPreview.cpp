#include "print/TFormPreview.h"

#include "print/PreviewView.h"
#include "print/PrintText.h"
#include "print/Report.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace dv {

namespace {

/// The desktop's icon of that name, else the picture of that name that Qt's own preview dialog
/// carries, else none (the action then shows its text).
QIcon previewIcon(const char *themeName, const char *qtPicture)
{
    const QString qtOwn = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/%1-24.png")
                              .arg(QLatin1String(qtPicture));
    return QIcon::fromTheme(QLatin1String(themeName), QFile::exists(qtOwn) ? QIcon(qtOwn) : QIcon());
}

QAction *action(QToolBar *bar, const char *objectName, const char *icon, const char *text,
                const QKeySequence &key = {}, const char *qtPicture = nullptr)
{
    QAction *a = bar->addAction(previewIcon(icon, qtPicture ? qtPicture : icon), QString::fromUtf8(text));
    a->setObjectName(QLatin1String(objectName));
    a->setToolTip(key.isEmpty() ? a->text()
                                : a->text() + QStringLiteral(" (") + key.toString(QKeySequence::NativeText)
                                      + QLatin1Char(')'));
    if (!key.isEmpty())
        a->setShortcut(key);
    return a;
}

} // namespace

TFormPreview::TFormPreview(Report &report, PrintAction print, QWidget *parent)
    : QDialog(parent, Qt::Window | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      m_report(report), m_print(std::move(print)), m_pages(report)
{
    setObjectName(QStringLiteral("FormPreview"));
    setWindowTitle(QStringLiteral("Просмотр: ") + fromCp1251(report.title));
    setModal(true);

    m_preview = new PreviewView(m_pages, this);
    connect(m_preview, &PreviewView::changed, this, &TFormPreview::updateControls);
    // Closed once the paint event that failed is over.
    connect(m_preview, &PreviewView::failed, this, [this] {
        m_paintError = m_preview->takeError();
        reject();
    }, Qt::QueuedConnection);

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("PreviewToolBar"));
    bar->setIconSize(QSize(24, 24));
    buildToolBar(bar);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_preview, 1);

    // An A4 page whole in the window at a readable size.
    if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect free = s->availableGeometry();
        const int h = free.height() * 9 / 10;
        bar->ensurePolished();
        const int tools = bar->layout() ? bar->layout()->sizeHint().width() : bar->sizeHint().width();
        resize(std::min(free.width(), std::max(tools + 16, h * 4 / 5)), h);
    }
    updateControls();
}

TFormPreview::~TFormPreview()
{
    delete m_preview;   // before the pages it shows
}

void TFormPreview::buildToolBar(QToolBar *bar)
{
    m_first = action(bar, "ActFirst", "go-first", "Первая страница", QKeySequence(Qt::CTRL | Qt::Key_Home));
    m_prev = action(bar, "ActPrev", "go-previous", "Предыдущая страница", QKeySequence(Qt::Key_PageUp));
    m_pageNumber = new QSpinBox(bar);
    m_pageNumber->setObjectName(QStringLiteral("PageNumber"));
    m_pageNumber->setToolTip(QStringLiteral("Номер страницы"));
    m_pageNumber->setRange(1, 1);
    m_pageNumber->setKeyboardTracking(false);
    bar->addWidget(m_pageNumber);
    m_pageCount = new QLabel(bar);
    m_pageCount->setObjectName(QStringLiteral("PageCount"));
    m_pageCount->setContentsMargins(4, 0, 4, 0);
    bar->addWidget(m_pageCount);
    m_next = action(bar, "ActNext", "go-next", "Следующая страница", QKeySequence(Qt::Key_PageDown));
    m_last = action(bar, "ActLast", "go-last", "Последняя страница", QKeySequence(Qt::CTRL | Qt::Key_End));
    bar->addSeparator();
    QAction *zoomOut = action(bar, "ActZoomOut", "zoom-out", "Уменьшить", QKeySequence(Qt::Key_Minus));
    m_zoomText = new QLabel(bar);
    m_zoomText->setObjectName(QStringLiteral("ZoomText"));
    m_zoomText->setMinimumWidth(m_zoomText->fontMetrics().horizontalAdvance(QStringLiteral("0000 %")));
    m_zoomText->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_zoomText);
    QAction *zoomIn = action(bar, "ActZoomIn", "zoom-in", "Увеличить", QKeySequence(Qt::Key_Plus));
    QAction *fitWidth = action(bar, "ActFitWidth", "zoom-fit-width", "По ширине страницы");
    QAction *fitPage = action(bar, "ActFitPage", "zoom-fit-page", "Страница целиком");
    bar->addSeparator();
    QAction *print = action(bar, "ActPrint", "document-print", "Печать…", QKeySequence(Qt::CTRL | Qt::Key_P),
                            "printer");
    QAction *close = action(bar, "ActClose", "window-close", "Закрыть");
    // The two commands a user looks for by name carry their text beside the icon.
    for (QAction *a : {print, close})
        if (QWidget *w = bar->widgetForAction(a))
            if (auto *b = qobject_cast<QToolButton *>(w))
                b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    // Going to a page tells nothing when the page was set before the view scrolled to it.
    const auto go = [this](int page) {
        m_preview->setCurrentPage(page);
        updateControls();
    };
    connect(m_first, &QAction::triggered, this, [go] { go(1); });
    connect(m_prev, &QAction::triggered, this, [this, go] { go(currentPage() - 1); });
    connect(m_next, &QAction::triggered, this, [this, go] { go(currentPage() + 1); });
    connect(m_last, &QAction::triggered, this, [this, go] { go(pageCount()); });
    connect(m_pageNumber, &QSpinBox::valueChanged, this, [this, go](int page) {
        if (page != currentPage())
            go(page);
    });
    connect(zoomIn, &QAction::triggered, this, [this] { m_preview->zoomBy(1.25); });
    connect(zoomOut, &QAction::triggered, this, [this] { m_preview->zoomBy(1 / 1.25); });
    connect(fitWidth, &QAction::triggered, this, [this] { m_preview->setZoomMode(PreviewView::ZoomMode::FitWidth); });
    connect(fitPage, &QAction::triggered, this, [this] { m_preview->setZoomMode(PreviewView::ZoomMode::FitPage); });
    connect(print, &QAction::triggered, this, &TFormPreview::printClicked);
    connect(close, &QAction::triggered, this, &QDialog::reject);
}

int TFormPreview::pageCount() const
{
    return m_preview->pageCount();
}

int TFormPreview::currentPage() const
{
    return m_preview->currentPage();
}

void TFormPreview::rethrowPaintError()
{
    if (m_paintError)
        std::rethrow_exception(std::exchange(m_paintError, nullptr));
}

void TFormPreview::updateControls()
{
    const int pages = pageCount();
    const int page = currentPage();
    {
        const QSignalBlocker quiet(m_pageNumber);
        m_pageNumber->setRange(1, std::max(1, pages));
        m_pageNumber->setValue(page);
    }
    m_pageCount->setText(QStringLiteral("из %1").arg(pages));
    m_zoomText->setText(QStringLiteral("%1 %").arg(std::lround(m_preview->zoomFactor() * 100)));
    m_first->setEnabled(page > 1);
    m_prev->setEnabled(page > 1);
    m_next->setEnabled(page < pages);
    m_last->setEnabled(page < pages);
}

void TFormPreview::printClicked()
{
    if (!m_print)
        return;
    try {
        m_print(*this);
    } catch (...) {
        // Qt's event dispatch cannot carry it: the command that showed the window rethrows it.
        m_paintError = std::current_exception();
        reject();
    }
}

} // namespace dv
