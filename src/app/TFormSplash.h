// The splash window shown while the program starts.
#pragma once

#include <QImage>
#include <QWidget>

namespace dv {

/// A borderless 150 × 98 window centred on the screen: the program's picture (a JPEG built
/// into the program) with a status line along its lower edge, centred, dark red.
class TFormSplash : public QWidget
{
    Q_OBJECT
public:
    explicit TFormSplash(QWidget *parent = nullptr);

    /// Sets the status line and paints it at once.
    void setStatus(const QString &text);
    QString status() const { return m_status; }
    const QImage &picture() const { return m_picture; }

signals:
    void statusChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QImage m_picture;
    QString m_status;
};

} // namespace dv
