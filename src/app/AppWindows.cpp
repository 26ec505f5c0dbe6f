#include "app/AppWindows.h"

#include "app/TFormAbout.h"
#include "app/TFormMain.h"
#include "app/TFormNastr.h"
#include "app/TFormSplash.h"

#include "app/TFormErrors.h"
#include "editor/TFormSpr.h"
#include "editor/TFormSprav.h"
#include "editor/TFormTbl.h"

namespace dv {

AppWindows::AppWindows(StartOptions options, std::unique_ptr<TFormSplash> splash)
{
    m_main = std::make_unique<TFormMain>(std::move(options));
    m_main->setSplash(std::move(splash));
    Database &db = m_main->db();
    m_spr = std::make_unique<TFormSpr>(db, m_main.get());
    m_sprav = std::make_unique<TFormSprav>(db, std::string(), *m_spr, m_main.get());
    m_about = std::make_unique<TFormAbout>(m_main.get());
    m_nastr = std::make_unique<TFormNastr>(m_main.get());
    m_errors = std::make_unique<TFormErrors>(m_main.get());
    TFormMain *main = m_main.get();
    m_nastr->setSettingsPath([main] { return main->settingsPath(); });
    QObject::connect(m_nastr.get(), &TFormNastr::autosaveChanged, main, &TFormMain::applyAutosave);
    QObject::connect(m_errors.get(), &TFormErrors::followRequested, main, &TFormMain::followFinding);
    m_errors->watch(&db);
    m_main->setWindows(m_sprav.get(), m_about.get(), m_nastr.get(), m_spr.get(), m_errors.get(), &m_sprav->board());
}

TFormTbl &AppWindows::FormTbl()
{
    return m_sprav->board();
}

AppWindows::~AppWindows()
{
    m_main->setWindows(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    m_errors.reset();
    m_nastr.reset();
    m_about.reset();
    m_sprav.reset();
    m_spr.reset();
    m_main.reset();
}

} // namespace dv
