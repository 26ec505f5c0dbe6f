#include "ToolHelp.h"

#include <algorithm>
#include <utility>
#include <vector>

#ifndef DORVESTA_VERSION
#define DORVESTA_VERSION "2.0"
#endif

namespace dv::tool {

namespace {

/// Characters of a UTF-8 text (the left column may hold Cyrillic one day).
size_t width(const std::string &utf8)
{
    return size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

/// Two columns, the left one padded to its widest entry.
std::string columns(const std::vector<std::pair<std::string, std::string>> &rows)
{
    size_t left = 0;
    for (const auto &[name, text] : rows)
        left = std::max(left, width(name));
    std::string out;
    for (const auto &[name, text] : rows)
        out += "  " + name + std::string(left - width(name) + 2, ' ') + text + "\n";
    return out;
}

std::string usageLine(const ToolCommand &c)
{
    return std::string("dorvesta-tool ") + c.name + (*c.synopsis ? " " : "") + c.synopsis;
}

} // namespace

std::string versionText()
{
    return "dorvesta-tool " DORVESTA_VERSION "\n";
}

std::string generalUsage()
{
    std::string out = "Использование:\n";
    for (const ToolCommand *c : toolCommands())
        out += "  " + usageLine(*c) + "\n";
    out += "  dorvesta-tool --help | --version\n";
    return out;
}

std::string generalHelp()
{
    std::string out = "Использование: dorvesta-tool КОМАНДА [ПАРАМЕТРЫ]\n"
                      "Командная строка программы «Дорвеста 2.0»: те же таблицы и тот же файл настроек.\n"
                      "\nКоманды:\n";
    std::vector<std::pair<std::string, std::string>> rows;
    for (const ToolCommand *c : toolCommands())
        rows.emplace_back(c->name, c->summary);
    out += columns(rows);
    out += "\nОбщие параметры:\n";
    out += columns({{"--help", "показать эту справку"}, {"--version", "показать версию программы"}});
    out += "\nСправка о команде: dorvesta-tool help КОМАНДА или dorvesta-tool КОМАНДА --help.\n"
           "Коды выхода: 0 — выполнено, 1 — нечего делать или сведения с ошибками, "
           "2 — ошибка вызова или выполнения.\n";
    return out;
}

std::string commandHelp(const ToolCommand &c)
{
    std::string out = "Использование: " + usageLine(c) + "\n" + c.summary + "\n";
    if (!c.options.empty()) {
        out += "\nПараметры:\n";
        std::vector<std::pair<std::string, std::string>> rows;
        for (const OptionHelp &o : c.options)
            rows.emplace_back(o.name, o.text);
        out += columns(rows);
    }
    return out;
}

} // namespace dv::tool
