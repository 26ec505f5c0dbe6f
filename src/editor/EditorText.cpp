#include "editor/EditorText.h"

#include "data/Codepage.h"

namespace dv {

namespace {

/// Replaces every occurrence of what by with, scanning left to right without rescanning the
/// text produced.
std::string replaceAll(const std::string &text, const std::string &what, const std::string &with)
{
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(what, from);
        if (at == std::string::npos)
            break;
        out.append(text, from, at - from);
        out += with;
        from = at + what.size();
    }
    out.append(text, from, std::string::npos);
    return out;
}

bool isSpaceOrControl(char c) { return static_cast<unsigned char>(c) <= 32; }

} // namespace

std::string CompactText(const std::string &text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && isSpaceOrControl(text[b]))
        ++b;
    while (e > b && isSpaceOrControl(text[e - 1]))
        --e;
    std::string s = text.substr(b, e - b);
    for (int n = 5; n >= 2; --n)
        s = replaceAll(s, std::string(std::size_t(n), ' '), " ");
    return s;
}

std::string TailWord(const std::string &text)
{
    const std::size_t blank = text.rfind(' ');
    return blank == std::string::npos ? text : text.substr(blank + 1);
}

std::string StripSeriaWords(const std::string &text)
{
    static const std::string seria = *cp::cp1251FromUtf8("СЕРИЯ ");
    static const std::string nomer = *cp::cp1251FromUtf8("НОМЕР ");
    return replaceAll(replaceAll(text, seria, ""), nomer, "");
}

} // namespace dv
