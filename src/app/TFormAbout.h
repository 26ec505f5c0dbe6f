// The About box.
#pragma once

#include <QDialog>

class QLabel;

namespace dv {

/// "О программе": the program's name, version and purpose, and its e-mail and web addresses in
/// dark blue with a hand cursor; a click hands the address to the desktop (a new mail message,
/// the page in the web browser).
class TFormAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFormAbout(QWidget *parent = nullptr);

    static QString mailAddress();
    static QString webAddress();
    QLabel *mailLabel() const { return m_mail; }
    QLabel *webLabel() const { return m_web; }

private:
    QLabel *m_mail = nullptr;
    QLabel *m_web = nullptr;
};

} // namespace dv
