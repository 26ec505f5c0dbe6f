// The controls of the certificate editor (private to TFormSprav's sources).
#pragma once

#include "data/DataSource.h"
#include "editor/TFormSprav.h"

#include <QPointer>
#include <QLineEdit>

#include <array>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace dv {

class KeyPreview;
namespace ui {
class DbCheckBox;
class DbComboBox;
class DbComboEdit;
class DbDateEdit;
class DbEdit;
class DbGrid;
}

struct TFormSprav::Ui
{
    // Tool bar.
    QToolButton *btnFirst = nullptr, *btnPrev = nullptr, *btnNext = nullptr, *btnLast = nullptr;
    QLineEdit *editFind = nullptr;
    QToolButton *btnFind = nullptr, *btnDef = nullptr, *btnCalc = nullptr, *btnTbl = nullptr;
    ui::DbEdit *nsprav = nullptr;

    // "Получатель".
    ui::DbEdit *inn = nullptr, *lname = nullptr, *fname = nullptr, *sname = nullptr, *gni = nullptr;
    ui::DbComboEdit *docum = nullptr;
    ui::DbEdit *seria = nullptr;
    ui::DbDateEdit *dr = nullptr;
    ui::DbEdit *country = nullptr, *index = nullptr;
    ui::DbComboEdit *region = nullptr, *rayon = nullptr, *gorod = nullptr, *punkt = nullptr,
                    *street = nullptr;
    ui::DbEdit *dom = nullptr, *korpus = nullptr, *kvart = nullptr;
    ui::DbComboBox *status = nullptr, *mesto = nullptr;

    // "Доходы".
    std::array<ui::DbCheckBox *, 12> months{};
    ui::DbGrid *gridDohod = nullptr;
    std::array<ui::DbEdit *, 12> sd{};

    // "Вычеты".
    ui::DbGrid *gridVychet = nullptr;
    ui::DbEdit *naim = nullptr;

    // "Налоги".
    QPushButton *btnDoh = nullptr, *btnNal = nullptr;
    QPushButton *btnObch = nullptr, *btnObl = nullptr, *btnIsch = nullptr, *btnUd = nullptr;
    std::array<ui::DbEdit *, 12> tax{};   ///< SOBCH..SUD, KOBCH..KUD, MOBCH..MUD
    ui::DbEdit *sn = nullptr, *sv = nullptr;
    ui::DbDateEdit *ds = nullptr;

    QPushButton *btnClose = nullptr;

    /// The selection a lookup left in its box. The line edit drops a selection when its window
    /// becomes active again, so it is put back once the window is active.
    struct PendingSelection
    {
        QPointer<QLineEdit> box;
        int start = 0, length = 0;
    } pendingSelection;
    KeyPreview *preview = nullptr;
    Subscription lineSubscriptions[2];
};

} // namespace dv
