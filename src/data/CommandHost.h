#pragma once

#include <string>

namespace dv {

/// What a long command needs of the window that runs it: the first status panel (repainted at
/// once when set) and the nested wait cursor. The register window implements it; tests and the
/// command-line tool use NullHost.
class CommandHost
{
public:
    virtual ~CommandHost() = default;
    /// Text in code page 1251; the empty text clears the panel.
    virtual void setStatus(const std::string &cp1251) = 0;
    virtual void beginWait() = 0;
    virtual void endWait() = 0;
};

class NullHost : public CommandHost
{
public:
    void setStatus(const std::string &) override {}
    void beginWait() override {}
    void endWait() override {}
};

/// Turns the wait cursor on for a scope and off again, also on an exception.
class WaitScope
{
public:
    explicit WaitScope(CommandHost &host) : m_host(host) { m_host.beginWait(); }
    ~WaitScope() { m_host.endWait(); }
    WaitScope(const WaitScope &) = delete;
    WaitScope &operator=(const WaitScope &) = delete;

private:
    CommandHost &m_host;
};

/// Shows a status text for a scope and clears the panel at its end, also on an exception.
class StatusScope
{
public:
    StatusScope(CommandHost &host, const std::string &cp1251) : m_host(host) { m_host.setStatus(cp1251); }
    ~StatusScope() { m_host.setStatus(std::string()); }
    StatusScope(const StatusScope &) = delete;
    StatusScope &operator=(const StatusScope &) = delete;

private:
    CommandHost &m_host;
};

} // namespace dv
