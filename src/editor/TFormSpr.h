#pragma once

#include "editor/RefBook.h"

#include "data/Database.h"

#include <QDialog>

#include <optional>
#include <string>

class QAction;
class QMenu;
class QPushButton;

namespace dv {

class KeyPreview;
namespace ui { class DbGrid; }

/// The mode and start code of the reference-book window, set by whoever opens it. The window
/// keeps them for the run (it is created once, like the register window that opens it).
struct SprState
{
    bool SprEditing = false;     ///< true: editing mode; false: choosing mode
    std::string SprFindCode;     ///< choosing mode: code (1251) to position on; empty for none
};

/// The reference-book window: the grid over the register's shared source SourceS, "Внести" and
/// "Отмена"/"ОК", the popup menu "Добавить строку" / "Удалить строку". Created once, reused for
/// all six books. It follows the state of the table behind SourceS itself (SourceSStateChange).
///
/// A row added with "Добавить строку" is written at once as a blank row (blank codes order
/// first, so it shows at the top, ready for typing); when it is left unchanged, it is dropped
/// again as soon as the grid loses the focus, another row becomes current or the window closes.
/// Closing the window posts a row that is still being edited.
class TFormSpr : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSpr(Database &db, QWidget *parent = nullptr);
    ~TFormSpr() override;

    SprState &state() { return m_state; }
    ui::DbGrid *grid() const { return m_grid; }
    QPushButton *button1() const { return m_button1; }   ///< "Внести"
    QPushButton *button2() const { return m_button2; }   ///< "Отмена" / "ОК"
    QMenu *popupMenu() const { return m_popup; }
    /// Whether the popup menu is attached to the grid now.
    bool popupAttached() const { return m_popupAttached; }
    /// Attach or detach the popup menu (with its shortcuts Ins and Ctrl+Del).
    void setPopupAttached(bool on);

    void InsertRec();
    void DeleteRec();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void done(int r) override;

private:
    Database &m_db;
    SprState m_state;
    ui::DbGrid *m_grid = nullptr;
    QPushButton *m_button1 = nullptr;
    QPushButton *m_button2 = nullptr;
    QMenu *m_popup = nullptr;
    QAction *m_actIns = nullptr;
    QAction *m_actDel = nullptr;
    bool m_popupAttached = false;
    Subscription m_sourceSubscription;
    Bookmark m_newRow;
    KeyPreview *m_preview = nullptr;

    void FormShow();
    bool FormKeyDown(QKeyEvent *e);
    void SourceSStateChange();
    void dropUnchangedNewRow();
    Table *table() const;
    /// A cell editor is open: the row is being typed even before the table is in editing.
    bool typingInCell() const;
};

/// The register's menu commands N14Click, N16Click, N26Click, N23Click, N24Click, N25Click:
/// opens the book in editing mode (modal); the result is not used.
void openReferenceBook(TFormSpr &form, Database &db, RefBook book);

/// The editor's lookups: opens the book in choosing mode on startCode (1251; empty leaves the
/// book where it stood). Returns the chosen row's KOD (1251) on "Внести", nothing otherwise.
std::optional<std::string> chooseFromReferenceBook(TFormSpr &form, Database &db, RefBook book,
                                                    const std::string &startCode);

} // namespace dv
