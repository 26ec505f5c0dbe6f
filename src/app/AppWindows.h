// The windows of a run, created once in order and destroyed in the reverse order.
#pragma once

#include "app/StartOptions.h"
#include "app/TFormSplash.h"

#include <memory>

namespace dv {

class TFormAbout;
class TFormErrors;
class TFormMain;
class TFormNastr;
class TFormSpr;
class TFormSprav;
class TFormTbl;

/// The register window first (it owns the tables every other window works on), then the
/// reference books (the editor is built over them), the editor with its totals board, the About
/// box, the settings window and the check-errors window. All but the register window are its
/// children, so dialogs open centred over it.
class AppWindows
{
public:
    explicit AppWindows(StartOptions options, std::unique_ptr<TFormSplash> splash = nullptr);
    ~AppWindows();
    AppWindows(const AppWindows &) = delete;
    AppWindows &operator=(const AppWindows &) = delete;

    TFormMain &FormMain() { return *m_main; }
    TFormSprav &FormSprav() { return *m_sprav; }
    TFormAbout &FormAbout() { return *m_about; }
    TFormNastr &FormNastr() { return *m_nastr; }
    TFormSpr &FormSpr() { return *m_spr; }
    TFormErrors &FormErrors() { return *m_errors; }
    TFormTbl &FormTbl();

private:
    // Declared in creation order: destroyed the other way round, the register window last.
    std::unique_ptr<TFormMain> m_main;
    std::unique_ptr<TFormSpr> m_spr;
    std::unique_ptr<TFormSprav> m_sprav;
    std::unique_ptr<TFormAbout> m_about;
    std::unique_ptr<TFormNastr> m_nastr;
    std::unique_ptr<TFormErrors> m_errors;
};

} // namespace dv
