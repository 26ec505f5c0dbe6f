// The general settings window "Общие сведения".
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QTabWidget;

namespace dv {

namespace ui {
class SpinBox;
class TextBox;
}

/// The tax agent's data and the program's options: the keys of section "Settings" and Check
/// and Ank of "System". Every control is set from the settings file when the window is shown
/// and every key is written back when it closes, however it is closed (there is no cancel); a
/// failed write is reported naming the file and the window stays open. After a write the
/// autosave is applied at once through autosaveChanged.
///
/// Controls carry object names for tests: "EditINN", "EditPhone", "RadioUL", "RadioFL",
/// "EditCompany", "EditKod", "EditLName", "EditFName", "EditSName", "EditFIO", "EditChief",
/// "EditAcc", "EditGNI", "EditYear", "CheckNFileA", "SpinNFile", "ComboFont", "CheckTimer",
/// "SpinTimerInt", "CheckCheck", "CheckAnk", "CheckCalc", "SpinPerc", "BtnOk".
class TFormNastr : public QDialog
{
    Q_OBJECT
public:
    explicit TFormNastr(QWidget *parent = nullptr);
    ~TFormNastr() override;

    void setSettingsPath(std::function<std::string()> path) { m_settingsPath = std::move(path); }

    /// The fonts of the printer, in its own order; by default the system's font families with
    /// the names the font matcher answers for (so "Arial" when a metric-compatible face stands
    /// in for it).
    void setPrinterFonts(std::function<QStringList()> fonts) { m_printerFonts = std::move(fonts); }
    static QStringList systemPrinterFonts();
    /// The entries of the font list: those of the four names "Arial", "Arial Cyr",
    /// "Times New Roman", "Times New Roman Cyr" that the printer's list holds, sorted.
    static QStringList fontChoices(const QStringList &printerFonts);

    // Handlers.
    /// The window is shown ("Настройка" → "Общие сведения", the button "Общие сведения"): every
    /// control set from the settings file.
    void FormShow();
    /// The window closes ("ОК", Esc, its frame): writes every key; false (error shown) when the
    /// settings file could not be written.
    bool FormClose();
    /// "Юридическое лицо" / "Физическое лицо" chosen: the boxes of the other kind disabled.
    void RadioButtonClick();
    /// A check box of the page "Другие" clicked: switching the check off is asked again.
    void CheckBoxClick();

signals:
    void autosaveChanged(bool on, int minutes);

protected:
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    std::function<std::string()> m_settingsPath;
    std::function<QStringList()> m_printerFonts;
    std::string m_fontRead;    ///< the key Font as read, kept when the list offers nothing
    QTabWidget *m_pages = nullptr;
    ui::TextBox *m_inn, *m_phone, *m_company, *m_kod, *m_lname, *m_fname, *m_sname, *m_fio,
        *m_chief, *m_acc, *m_gni, *m_year;
    QRadioButton *m_ul = nullptr, *m_fl = nullptr;
    QButtonGroup *m_kind = nullptr;
    QCheckBox *m_nfileA = nullptr, *m_timerOn = nullptr, *m_check = nullptr, *m_ank = nullptr,
              *m_calc = nullptr;
    ui::SpinBox *m_nfile = nullptr, *m_timerInt = nullptr, *m_perc = nullptr;
    QComboBox *m_font = nullptr;

    QWidget *buildSource();
    QWidget *buildOther();
    ui::TextBox *text(const char *name, bool upperCase = true, bool digits = false);
    void enableSpins();
};

} // namespace dv
