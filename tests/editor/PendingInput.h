// What a GUI test of pending input needs: the stored bytes of a field as the file on disk holds
// them, and the table of every command reachable while text is pending in the editor.
#pragma once

#include "EditorFixture.h"
#include "StoredText.h"

#include "ui/DbEdit.h"
#include "ui/DbGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace dv::test {

/// Where the text is typed before a command runs.
enum class Pending {
    AmountCell,   ///< "Сумма дохода" of the certificate's first income line (page «Доходы»)
    CodeCell,     ///< "Код дохода" of that line
    Box,          ///< the box "ИНН" (page of the recipient)
    TaxBox,       ///< the amount box "SOBCH" (page «Налоги»)
};

/// What the table must hold after the command.
enum class Outcome {
    Stored,    ///< written through to the file
    Held,      ///< in the row being edited (the command left it editing, as the window's rules say)
};

/// The editor with text pending in one place, and the checks after a command.
class PendingEditor : public EditorFixture
{
protected:
    int64_t lineRec = -1;   ///< the physical record of the certificate's first income line
    int64_t baseRec = -1;

    /// Puts the register on the second certificate (so that every move really moves), shows
    /// the editor and types the text where asked, leaving it pending.
    void typePending(Pending where, const QString &text)
    {
        base().next();
        db().filterLines();
        db().TableDohod.first();
        lineRec = db().TableDohod.recNo();
        baseRec = base().recNo();
        open();
        if (where == Pending::AmountCell || where == Pending::CodeCell) {
            ed->pages()->setCurrentIndex(1);
            auto *grid = child<ui::DbGrid>("GridDohod");
            grid->setFocus();
            const int column = grid->columnOfField(where == Pending::AmountCell ? "SD" : "KD");
            grid->setCurrentIndex(grid->model()->index(0, column));
            grid->edit(grid->currentIndex());
            QWidget *cell = focused();
            ASSERT_TRUE(cell && grid->isAncestorOf(cell));
            typeText(cell, text);
            ASSERT_EQ(static_cast<QLineEdit *>(cell)->text(), text);
            ASSERT_TRUE(grid->hasPendingCell());
            ASSERT_EQ(db().TableDohod.state(), TableState::Browse);   // only the editor holds it
        } else {
            const bool tax = where == Pending::TaxBox;
            ed->pages()->setCurrentIndex(tax ? 3 : 0);
            auto *box = child<ui::DbEdit>(tax ? "SOBCH" : "INN");
            box->setFocus();
            box->selectAll();
            typeText(box, text);
            ASSERT_EQ(box->text(), text);
            ASSERT_TRUE(box->isFieldModified());
        }
    }

    /// The typed text as the table holds it: on disk, or in the row still being edited.
    std::string held(Pending where, Outcome outcome)
    {
        const bool line = where == Pending::AmountCell || where == Pending::CodeCell;
        Table &t = line ? db().TableDohod : base();
        const char *field = where == Pending::AmountCell ? "SD"
                            : where == Pending::CodeCell ? "KD"
                            : where == Pending::Box      ? "INN"
                                                         : "SOBCH";
        if (outcome == Outcome::Held) {
            if (!t.isEditing() || t.recNo() != (line ? lineRec : baseRec))
                return "(the row is not being edited)";
            return t.fieldByName(field).displayText();
        }
        return storedText(t, line ? lineRec : baseRec, field);
    }

    void click(const char *button)
    {
        auto *b = child<QAbstractButton>(button);
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

} // namespace dv::test
