// A bound text box with an ellipsis button at its right edge (for lookups).
#pragma once

#include "ui/DbEdit.h"

class QAction;

namespace dv::ui {

/// A DbEdit with an ellipsis button. The button (or Alt+Down, or F4) emits buttonClicked();
/// what it does is the window's business.
class DbComboEdit : public DbEdit
{
    Q_OBJECT
public:
    explicit DbComboEdit(QWidget *parent = nullptr);
    DbComboEdit(DataSource *source, const std::string &fieldName, QWidget *parent = nullptr);

    QAction *buttonAction() const { return m_button; }
    /// Clicks the button from code (as a test or a key would).
    void clickButton();

signals:
    void buttonClicked();

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    QAction *m_button = nullptr;
    void makeButton();
};

} // namespace dv::ui
