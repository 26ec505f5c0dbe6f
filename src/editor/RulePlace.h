// Taking the user to the place a finding of the data check is about.
#pragma once

#include "check/RuleTargets.h"

class QWidget;

namespace dv {

/// In a window that is open (the certificate editor or the settings window), shows the target's
/// page and puts the focus into its field's control: a grid on the finding's line (item) and the
/// field's column, a month check box by the finding's month. The controls are found by their
/// object names: the editor's after their fields ("LNAME", "P3", "GridDohod"), the settings
/// window's "Edit" and the key ("EditYear"). False when the window has no such control.
bool showRuleTarget(QWidget &window, const RuleTarget &target, int item);

} // namespace dv
