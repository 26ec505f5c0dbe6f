#include "tools/ToolHelp.h"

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

namespace {

/// A text safe in a troff line: backslashes doubled, '-' as a minus, no control at a line start.
std::string troff(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out.insert(0, "\\&");
    return out;
}

} // namespace

std::string manPage()
{
    std::string out = ".TH DORVESTA\\-TOOL 1 \"\" \"dorvesta-tool " DORVESTA_VERSION "\" \"Дорвеста 2.0\"\n"
                      ".SH ИМЯ\n"
                      "dorvesta\\-tool \\- командная строка программы «Дорвеста 2.0»\n"
                      ".SH СИНТАКСИС\n";
    for (const ToolCommand *c : toolCommands())
        out += ".B dorvesta\\-tool " + troff(c->name) + "\n" + troff(c->synopsis) + "\n.br\n";
    out += ".B dorvesta\\-tool\n\\-\\-help | \\-\\-version\n"
           ".SH ОПИСАНИЕ\n"
           "Работает с теми же таблицами и тем же файлом настроек, что и программа\n"
           ".BR dorvesta (1):\n"
           "таблицы берутся из текущей папки, если не указан параметр \\-\\-dir.\n"
           ".SH КОМАНДЫ\n";
    for (const ToolCommand *c : toolCommands()) {
        out += ".TP\n.B " + troff(c->name) + " " + troff(c->synopsis) + "\n" + troff(c->summary) + ".\n";
        for (const OptionHelp &o : c->options)
            out += ".RS\n.TP\n.B " + troff(o.name) + "\n" + troff(o.text) + ".\n.RE\n";
    }
    out += ".SH ОБЩИЕ ПАРАМЕТРЫ\n"
           ".TP\n.B \\-\\-help\nпоказать справку.\n"
           ".TP\n.B \\-\\-version\nпоказать версию программы.\n"
           ".SH КОДЫ ВЫХОДА\n"
           "0 \\- выполнено; 1 \\- нечего делать или сведения с ошибками; "
           "2 \\- ошибка вызова или выполнения.\n"
           ".SH ФАЙЛЫ\n"
           "Файл настроек Dorvesta.ini лежит в папке данных, если он там есть; иначе рядом с программой, "
           "а если эта папка закрыта для записи \\- в ~/.config/Dorvesta/.\n"
           ".SH СМ. ТАКЖЕ\n.BR dorvesta (1)\n";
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
