#include "editor/TFormTbl.h"

#include "ui/ScreenFit.h"

#include "editor/Calculator.h"
#include "ui/ShownAgain.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/KeptView.h"
#include "ui/Dialogs.h"
#include "ui/FormStore.h"
#include "data/NumberText.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QWindow>
#include <QScreen>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>

namespace dv {

namespace {

/// Sums over the visible lines of a line table and returns to the line that was current, with
/// the display suspended, so that a grid over the table keeps its selection.
template <class F>
void sumLines(Table &t, F &&perLine)
{
    KeptView kept(t);
    for (t.first(); !t.eof(); t.next())
        perLine();
    kept.restore();
}

const QString kSection = QStringLiteral("FormTbl");

const char *const kCaptions[5] = {
    "Итого сумма дохода", "Итого сумма скидки", "Итого по месяцам", "Итого сумма вычета",
    "Итого по колонке \"общая\"",
};

} // namespace

BoardTotals computeBoardTotals(Database &db)
{
    db.postPending();

    BoardTotals t;
    Table &dohod = db.TableDohod;
    Field &sd = dohod.fieldByName("SD");
    Field &ss = dohod.fieldByName("SS");
    sumLines(dohod, [&] {
        t.income += sd.asFloat();
        t.discount += ss.asFloat();
    });
    Table &base = db.TableBase;
    for (int i = 1; i <= 12; ++i)
        t.months += base.fieldByName("SD" + std::to_string(i)).asFloat();
    Table &vychet = db.TableVychet;
    Field &sum = vychet.fieldByName("SUM");
    sumLines(vychet, [&] { t.deduction += sum.asFloat(); });
    t.column = base.fieldByName("SOBCH").asFloat() + base.fieldByName("KOBCH").asFloat();
    t.column += base.fieldByName("MOBCH").asFloat();
    return t;
}

QString generalNumber(double value)
{
    return QString::fromLatin1(numtext::shownGeneral(value));
}

TFormTbl::TFormTbl(Database &db, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , m_db(db)
{
    setObjectName(QStringLiteral("FormTbl"));
    setWindowTitle(QStringLiteral("Табло"));
    setModal(false);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 6);
    grid->setVerticalSpacing(3);
    for (int r = 0; r < 5; ++r) {
        grid->addWidget(new QLabel(QString::fromUtf8(kCaptions[r]), this), r, 0);
        auto *v = new QLabel(QStringLiteral("0"), this);
        v->setObjectName(QStringLiteral("Value%1").arg(r + 1));
        v->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        v->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        v->setMinimumWidth(100);
        QFont f = v->font();
        f.setBold(true);
        v->setFont(f);
        grid->addWidget(v, r, 1);
        m_values[r] = v;
    }
    grid->setColumnStretch(1, 1);
    resize(248, 117);
    // FormActivate: when the window system makes the board the active window (a tool window
    // may share its parent's activation, so the widget's own activation events are not enough).
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *w) {
        if (w && w == windowHandle())
            FormActivate();
    });
    ui::keepPlacementWhenShownAgain(this, storedFramePosition(size().grownBy(ui::kFrameAllowance)));
}

TFormTbl::~TFormTbl() = default;

void TFormTbl::FormActivate()
{
    try {
        const BoardTotals t = computeBoardTotals(m_db);
        const double values[5] = {t.income, t.discount, t.months, t.deduction, t.column};
        for (int r = 0; r < 5; ++r)
            m_values[r]->setText(generalNumber(values[r]));
    } catch (const DbError &e) {
        ui::appDialogs().error(QString::fromUtf8(e.what()));
    }
}

void TFormTbl::keyPressEvent(QKeyEvent *e)
{
    e->accept();
    const Qt::KeyboardModifiers m = e->modifiers() & (Qt::ShiftModifier | Qt::AltModifier
                                                      | Qt::ControlModifier);
    if (m == Qt::ShiftModifier || m == Qt::AltModifier || m == Qt::ControlModifier)
        return;
    if (e->key() == Qt::Key_Escape)
        hide();
    else if (e->key() == Qt::Key_F3) {
        // What is typed in the editor beside the board is stored before a modal window opens.
        try {
            m_db.postPending();
        } catch (const DbError &err) {
            ui::appDialogs().error(QString::fromUtf8(err.what()));
        }
        showCalculator(parentWidget() ? parentWidget() : this);
    }
}

std::optional<QPoint> TFormTbl::storedFramePosition(const QSize &outer)
{
    // Position only: the size is the board's own.
    ui::FormStore store;
    const QVariant left = store.value(kSection, QStringLiteral("Left"));
    const QVariant top = store.value(kSection, QStringLiteral("Top"));
    if (!left.isValid() || !top.isValid())
        return std::nullopt;
    // The whole board, frame included, on a screen there is now (another resolution or scale).
    return ui::fitOnScreens(QRect(QPoint(left.toInt(), top.toInt()), outer)).topLeft();
}

void TFormTbl::hideEvent(QHideEvent *e)
{
    ui::FormStore store;
    store.setValue(kSection, QStringLiteral("Left"), ui::framePosition(this).x());
    store.setValue(kSection, QStringLiteral("Top"), ui::framePosition(this).y());
    QDialog::hideEvent(e);
}

} // namespace dv
