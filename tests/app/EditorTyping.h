#pragma once

#include "ui/DbEdit.h"
#include "GuiApp.h"
#include "editor/TFormSprav.h"

#include <QTabWidget>

namespace dv::test {

/// Types text into a box on the certificate editor's first page, as the user would: the page
/// shown, the box focused, one key at a time.
inline void typeIntoFirstPageBox(TFormSprav *editor, const char *box, const QString &text)
{
    editor->pages()->setCurrentIndex(0);
    auto *edit = editor->findChild<ui::DbEdit *>(QString::fromLatin1(box));
    edit->setFocus();
    typeText(edit, text);
}

} // namespace dv::test
