#include "ui/FormStore.h"

#include "data/ConfigFolder.h"
#include "ui/ScreenFit.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace dv::ui {

namespace {
QString &overridePath()
{
    static QString path;
    return path;
}
} // namespace

QString FormStore::defaultPath()
{
    if (!overridePath().isEmpty())
        return overridePath();
    return QString::fromStdString(userConfigFolder()) + QStringLiteral("/Dorvesta_R.ini");
}

void FormStore::setDefaultPath(const QString &path)
{
    overridePath() = path;
}

FormStore::FormStore() : FormStore(defaultPath()) {}

FormStore::FormStore(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

FormStore::~FormStore() = default;

QString FormStore::path() const
{
    return m_settings->fileName();
}

void FormStore::saveWindow(const QString &section, const QWidget *window)
{
    // The position is the frame's, as move() places it under a window manager, and the size is
    // the client area's, as resize() takes it: what is saved comes back exactly, never shifted
    // by the title bar.
    const QPoint frameOffset = window->geometry().topLeft() - window->frameGeometry().topLeft();
    const bool away = window->isMaximized() || window->isMinimized();
    const QRect client = away ? window->normalGeometry() : window->geometry();
    const QPoint frame = away ? client.topLeft() - frameOffset : window->frameGeometry().topLeft();
    m_settings->beginGroup(section);
    m_settings->setValue(QStringLiteral("Left"), frame.x());
    m_settings->setValue(QStringLiteral("Top"), frame.y());
    m_settings->setValue(QStringLiteral("Width"), client.width());
    m_settings->setValue(QStringLiteral("Height"), client.height());
    m_settings->setValue(QStringLiteral("State"), window->isMaximized() ? QStringLiteral("Maximized")
                                                                       : QStringLiteral("Normal"));
    const QWidget *active = window->focusWidget();
    m_settings->setValue(QStringLiteral("ActiveControl"),
                         active && active != window && window->isAncestorOf(active) ? active->objectName()
                                                                                   : QString());
    m_settings->endGroup();
    m_settings->sync();
}

bool FormStore::restoreWindow(const QString &section, QWidget *window)
{
    m_settings->beginGroup(section);
    bool okX = false, okY = false, okW = false, okH = false;
    const int x = m_settings->value(QStringLiteral("Left")).toInt(&okX);
    const int y = m_settings->value(QStringLiteral("Top")).toInt(&okY);
    const int w = m_settings->value(QStringLiteral("Width")).toInt(&okW);
    const int h = m_settings->value(QStringLiteral("Height")).toInt(&okH);
    const bool maximized = m_settings->value(QStringLiteral("State")).toString()
                           == QStringLiteral("Maximized");
    m_settings->endGroup();
    if (!(okX && okY && okW && okH) || w < 50 || h < 50)
        return false;
    // The frame is placed at (x, y) around a client area of w x h. Where the screens changed (one
    // removed, a smaller resolution, a larger scale), the whole frame is brought inside the
    // available area of the screen that shows most of it, shrunk if it is larger than that.
    const QRect outer = QRect(x, y, w, h).marginsAdded(kFrameAllowance).translated(kFrameAllowance.left(),
                                                                                   kFrameAllowance.top());
    const QRect fitted = fitOnScreens(outer);
    window->resize(fitted.marginsRemoved(kFrameAllowance).size());
    window->move(fitted.topLeft());
    if (maximized)
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    restoreActiveControl(section, window);
    return true;
}

bool FormStore::restoreActiveControl(const QString &section, QWidget *window)
{
    const QString name = value(section, QStringLiteral("ActiveControl")).toString();
    QWidget *control = name.isEmpty() ? nullptr : window->findChild<QWidget *>(name);
    if (!control || control->focusPolicy() == Qt::NoFocus || !control->isEnabled())
        return false;
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

void FormStore::saveColumnWidths(const QString &section, const QString &grid,
                                 const QList<int> &widths)
{
    QStringList parts;
    for (int w : widths)
        parts << QString::number(w);
    setValue(section, grid + QStringLiteral("_Widths"), parts.join(QLatin1Char(',')));
}

QList<int> FormStore::columnWidths(const QString &section, const QString &grid) const
{
    const QString text = value(section, grid + QStringLiteral("_Widths")).toString();
    QList<int> out;
    if (text.isEmpty())
        return out;
    for (const QString &p : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int w = p.trimmed().toInt(&ok);
        if (!ok || w < 0 || w > 5000)
            return {};
        out << w;
    }
    return out;
}

void FormStore::setValue(const QString &section, const QString &key, const QVariant &value)
{
    // The same value again (the column widths at every close of a window) rewrites nothing.
    const QString name = section + QLatin1Char('/') + key;
    if (m_settings->contains(name) && m_settings->value(name) == value)
        return;
    m_settings->setValue(name, value);
    m_settings->sync();
}

QVariant FormStore::value(const QString &section, const QString &key, const QVariant &def) const
{
    return m_settings->value(section + QLatin1Char('/') + key, def);
}

} // namespace dv::ui
