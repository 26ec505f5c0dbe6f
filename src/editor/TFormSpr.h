#pragma once

#include "RefBook.h"

#include <QDialog>

#include <optional>
#include <string>

class QMenu;
class QPushButton;

namespace dv {

struct Database;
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
class TFormSpr : public QDialog
{
    Q_OBJECT
public:
    TFormSpr(Database &db, QWidget *parent = nullptr);
    ~TFormSpr() override;

    SprState &state() { return m_state; }
    ui::DbGrid *grid() const { return m_grid; }
    QPushButton *button1() const { return m_button1; }   ///< "Внести"
    QPushButton *button2() const { return m_button2; }   ///< "Отмена" / "ОК"
    /// Whether the popup menu is attached to the grid now.
    bool popupAttached() const { return m_popupAttached; }

    /// Attach or detach the popup menu (and its shortcuts Ins, Ctrl+Del).
    void setPopupAttached(bool on);

    void InsertRec();
    void DeleteRec();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    Database &m_db;
    SprState m_state;
    ui::DbGrid *m_grid = nullptr;
    QPushButton *m_button1 = nullptr;
    QPushButton *m_button2 = nullptr;
    QMenu *m_popup = nullptr;
    bool m_popupAttached = false;
    int m_sourceSubscription = 0;

    void FormShow();
    bool FormKeyDown(QKeyEvent *e);   ///< true when the key closed the window
    void SourceSStateChange();
    void layoutButtons();
};

/// The register's menu commands N14Click, N16Click, N26Click, N23Click, N24Click, N25Click:
/// opens the book in editing mode (modal); the result is not used.
void openReferenceBook(TFormSpr &form, Database &db, RefBook book);

/// The editor's lookups: opens the book in choosing mode on startCode (1251; empty leaves the
/// book where it stood). Returns the chosen row's KOD (1251) on "Внести", nothing otherwise.
std::optional<std::string> chooseFromReferenceBook(TFormSpr &form, Database &db, RefBook book,
                                                    const std::string &startCode);

} // namespace dv
