// The errors window of the data check.
#pragma once

#include "CheckData.h"

#include <QStringList>
#include <QWidget>

#include <vector>

class QPlainTextEdit;

namespace dv {

/// "Ошибки при проверке данных": one read-only memo with the check's lines. Created once for the
/// run, shown non-modal; closing it only hides it. It has no logic of its own.
class TFormErrors : public QWidget
{
    Q_OBJECT

public:
    explicit TFormErrors(QWidget *parent = nullptr);

    /// Replaces the memo's contents with one line per finding.
    void setLines(const std::vector<Finding> &findings);
    void clear();
    /// The memo's lines (UTF-8 texts), empty when there is none.
    QStringList lines() const;
    /// Shows the window, or brings it to the front when it is already open.
    void showErrors();

    QPlainTextEdit *Memo = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool m_placed = false;
};

} // namespace dv
