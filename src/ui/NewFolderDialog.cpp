#include "ui/NewFolderDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace dv::ui {

NewFolderDialog::NewFolderDialog(const QString &caption, const QString &parentFolder, const QString &name,
                                 QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("NewFolderDialog"));
    setWindowTitle(caption);

    m_parent = new QLineEdit(QDir::toNativeSeparators(parentFolder), this);
    m_parent->setObjectName(QStringLiteral("EditParent"));
    auto *browse = new QPushButton(QStringLiteral("Обзор…"), this);
    browse->setObjectName(QStringLiteral("BtnParent"));
    browse->setAutoDefault(false);
    m_name = new QLineEdit(name, this);
    m_name->setObjectName(QStringLiteral("EditName"));
    m_path = new QLabel(this);
    m_path->setObjectName(QStringLiteral("PathLabel"));
    m_path->setWordWrap(true);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *where = new QHBoxLayout;
    where->addWidget(m_parent, 1);
    where->addWidget(browse);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Где создать:"), where);
    form->addRow(QStringLiteral("Имя новой папки:"), m_name);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("Создать"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *all = new QVBoxLayout(this);
    all->addLayout(form);
    all->addWidget(m_path);
    all->addStretch(1);
    all->addWidget(buttons);

    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = QFileDialog::getExistingDirectory(
            this, QStringLiteral("Где создать новую папку"), QDir::fromNativeSeparators(m_parent->text()),
            QFileDialog::ShowDirsOnly);
        if (!chosen.isEmpty())
            m_parent->setText(QDir::toNativeSeparators(chosen));
    });
    connect(m_parent, &QLineEdit::textChanged, this, &NewFolderDialog::update);
    connect(m_name, &QLineEdit::textChanged, this, &NewFolderDialog::update);
    update();
    m_name->setFocus();
    m_name->selectAll();
    resize(std::max(sizeHint().width(), 520), sizeHint().height());
}

QString NewFolderDialog::folder() const
{
    const QString name = QDir::fromNativeSeparators(m_name->text().trimmed());
    if (name.isEmpty())
        return {};
    const QDir base(QDir::fromNativeSeparators(m_parent->text().trimmed()));
    return QDir::cleanPath(base.absoluteFilePath(name));
}

void NewFolderDialog::update()
{
    const QString path = folder();
    m_ok->setEnabled(!path.isEmpty());
    m_path->setText(path.isEmpty() ? QStringLiteral("Введите имя новой папки.")
                                   : QStringLiteral("Будет создана папка: %1").arg(QDir::toNativeSeparators(path)));
}

} // namespace dv::ui
