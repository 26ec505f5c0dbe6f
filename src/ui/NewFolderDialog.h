// "Новая папка": where a new folder is to be made and its name, typed in.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dv::ui {

/// Asks for a folder that need not exist yet: the folder it is made in ("Где создать:", with
/// "Обзор…" to pick it) and the name of the new folder ("Имя новой папки:"), with the full path
/// it makes shown below. A name with a '/' is taken as a path of its own (relative to the
/// folder above). "Создать" stays disabled until a name is typed.
///
/// Widgets carry object names for tests: "EditParent", "BtnParent", "EditName", "PathLabel".
class NewFolderDialog : public QDialog
{
    Q_OBJECT
public:
    NewFolderDialog(const QString &caption, const QString &parentFolder, const QString &name,
                    QWidget *parent = nullptr);

    /// The folder asked for, absolute and clean; empty while no name is typed.
    QString folder() const;

private:
    QLineEdit *m_parent = nullptr;
    QLineEdit *m_name = nullptr;
    QLabel *m_path = nullptr;
    QPushButton *m_ok = nullptr;

    void update();
};

} // namespace dv::ui
