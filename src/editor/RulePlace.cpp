#include "editor/RulePlace.h"

#include "ui/DbGrid.h"

#include <QTabWidget>

#include <string>

namespace dv {

namespace {

/// The object name of the control that holds the target's field.
QString controlName(const RuleTarget &target, int item)
{
    switch (target.kind) {
    case TargetKind::Settings:
        return QStringLiteral("Edit") + QString::fromLatin1(target.field);
    case TargetKind::MonthFlag:
        return QStringLiteral("P") + QString::number(item >= 0 && item < 12 ? item + 1 : 1);
    case TargetKind::IncomeLine:
        return QStringLiteral("GridDohod");
    case TargetKind::DeductionLine:
        return QStringLiteral("GridVychet");
    case TargetKind::EditorBox:
        break;
    }
    return QString::fromLatin1(target.field);
}

} // namespace

bool showRuleTarget(QWidget &window, const RuleTarget &target, int item)
{
    QWidget *control = window.findChild<QWidget *>(controlName(target, item));
    if (!control)
        return false;
    if (target.page >= 0)
        if (auto *pages = window.findChild<QTabWidget *>(QStringLiteral("PageControl1")))
            pages->setCurrentIndex(target.page);
    if (auto *grid = qobject_cast<ui::DbGrid *>(control)) {
        const int column = grid->columnOfField(target.field);
        const int row = item >= 0 && item < grid->model()->rowCount() ? item : 0;
        if (column >= 0 && grid->model()->rowCount() > 0)
            grid->setCurrentIndex(grid->model()->index(row, column));
    }
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

} // namespace dv
