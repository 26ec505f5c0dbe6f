// The form-placement store "Dorvesta_R": window placements and grid column widths, by section.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class QSettings;
class QWidget;

namespace dv::ui {

/// An INI file kept through QSettings, by default "Dorvesta_R.ini" in the user's configuration
/// folder ($XDG_CONFIG_HOME/Dorvesta/, ~/.config/Dorvesta/). One section per window ("FormMain",
/// "FormTbl", ...): the window's geometry and state, and the column widths of its grids. Values
/// are written at once; an unreadable or missing store restores nothing.
class FormStore
{
public:
    /// The store at its default place (or where setDefaultPath put it).
    FormStore();
    explicit FormStore(const QString &path);
    ~FormStore();
    FormStore(const FormStore &) = delete;
    FormStore &operator=(const FormStore &) = delete;

    /// The default place: $XDG_CONFIG_HOME/Dorvesta/Dorvesta_R.ini.
    static QString defaultPath();
    /// Moves the default store (tests); an empty path returns to the user's folder.
    static void setDefaultPath(const QString &path);

    QString path() const;

    /// Saves position (of the frame), size (of the client area), maximised state and the active
    /// control (by object name) of a top-level window.
    void saveWindow(const QString &section, const QWidget *window);
    /// Restores what saveWindow kept, placed so that it shows on a screen (the same place again
    /// under a window manager), and gives the active control the focus; false when nothing was
    /// stored (the window keeps its own placement).
    bool restoreWindow(const QString &section, QWidget *window);

    /// Gives the saved active control the focus again; false when none was saved or it cannot
    /// take the focus now.
    bool restoreActiveControl(const QString &section, QWidget *window);

    void saveColumnWidths(const QString &section, const QString &grid, const QList<int> &widths);
    /// Empty when nothing (or something unreadable) was stored.
    QList<int> columnWidths(const QString &section, const QString &grid) const;

    void setValue(const QString &section, const QString &key, const QVariant &value);
    QVariant value(const QString &section, const QString &key, const QVariant &def = {}) const;

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace dv::ui
