#include "data/FolderIntent.h"

#include "platform/Files.h"
#include "platform/PathText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dv {

namespace {
constexpr const char *kMagic = "dorvesta-transaction 1";
}

namespace folderfiles {

std::string folderText(const std::string &folder)
{
    return folder.empty() ? std::string(".") : folder;
}

std::string joinPath(const std::string &folder, const std::string &name)
{
    return folderText(folder) + "/" + name;
}

std::string hex(const unsigned char *data, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out.empty() ? std::string("-") : out;
}

bool unhex(const std::string &s, std::vector<unsigned char> &out)
{
    out.clear();
    if (s == "-")
        return true;
    if (s.size() % 2)
        return false;
    for (size_t i = 0; i < s.size(); i += 2) {
        const auto v = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
        const int a = v(s[i]), b = v(s[i + 1]);
        if (a < 0 || b < 0)
            return false;
        out.push_back(static_cast<unsigned char>(a * 16 + b));
    }
    return true;
}

void syncDir(const std::string &folder)
{
    if (const int dfd = platform::openFile(folderText(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        platform::syncFile(dfd);
        ::close(dfd);
    }
}

bool exists(const std::string &path)
{
    return platform::nameExists(path);
}

} // namespace folderfiles

const char *FolderTransaction::Intent::actionWord(Action a)
{
    switch (a) {
    case Action::Append: return "append";
    case Action::Mark: return "mark";
    case Action::Pack: return "pack";
    case Action::Swap: return "swap";
    }
    return "append";
}

std::string FolderTransaction::Intent::text() const
{
    const auto n = [](auto v) { return std::to_string(v); };
    std::string o = std::string(kMagic) + "\n";
    o += std::string("action ") + actionWord(action) + "\n";
    o += std::string("direction ") + (forward ? "forward" : "back") + "\n";
    for (const TableState &t : tables)
        o += "table " + n(t.size) + " " + n(t.count) + " " + t.head + " " + t.tail + " " + t.name + "\n";
    for (const auto &[name, rec] : marks)
        o += "mark " + n(rec) + " " + name + "\n";
    if (!stage.empty())
        o += "stage " + stage + "\n";
    for (const auto &[name, existed] : swapTables)
        o += std::string("swap ") + (existed ? "1 " : "0 ") + name + "\n";
    if (!settingsTarget.empty())
        o += std::string("settings ") + (settingsExisted ? "1 " : "0 ") + settingsTarget + "\n";
    if (!lastIdPath.empty())
        o += "lastid " + n(lastOld) + " " + n(lastNew) + " " + lastIdPath + "\n";
    o += "command " + command + "\n";
    o += "end\n";
    return o;
}

bool FolderTransaction::Intent::parse(const std::string &text)
{
    size_t at = 0;
    const auto nextLine = [&](std::string &line) {
        if (at >= text.size())
            return false;
        const size_t end = text.find('\n', at);
        line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? text.size() : end + 1;
        return true;
    };
    std::string line;
    if (!nextLine(line) || line != kMagic)
        return false;
    bool ended = false;
    while (nextLine(line)) {
        // WORD [number ...] rest: the words split at single blanks, the rest kept whole.
        size_t pos = 0;
        bool ok = true;
        const auto word = [&]() {
            const size_t sp = line.find(' ', pos);
            std::string w = line.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
            pos = sp == std::string::npos ? line.size() : sp + 1;
            return w;
        };
        const auto number = [&]() -> long long {
            const std::string w = word();
            const bool neg = !w.empty() && w[0] == '-';
            if (w.size() == size_t(neg) || w.find_first_not_of("0123456789", neg ? 1 : 0) != std::string::npos) {
                ok = false;
                return 0;
            }
            long long v = 0;
            for (size_t i = neg ? 1 : 0; i < w.size(); ++i)
                v = v * 10 + (w[i] - '0');
            return neg ? -v : v;
        };
        const auto rest = [&]() { return pos < line.size() ? line.substr(pos) : std::string(); };
        const std::string key = word();
        if (key == "action") {
            const std::string a = word();
            if (a == "append") action = Action::Append;
            else if (a == "mark") action = Action::Mark;
            else if (a == "pack") action = Action::Pack;
            else if (a == "swap") action = Action::Swap;
            else return false;
        } else if (key == "direction") {
            forward = word() == "forward";
        } else if (key == "table") {
            TableState t;
            t.size = uint64_t(number());
            t.count = uint32_t(number());
            t.head = word();
            t.tail = word();
            t.name = rest();
            if (t.name.empty())
                return false;
            tables.push_back(t);
        } else if (key == "mark") {
            const uint32_t rec = uint32_t(number());
            marks.emplace_back(rest(), rec);
        } else if (key == "stage") {
            stage = rest();
        } else if (key == "swap") {
            const bool e = number() != 0;
            swapTables.emplace_back(rest(), e);
        } else if (key == "settings") {
            settingsExisted = number() != 0;
            settingsTarget = rest();
        } else if (key == "lastid") {
            lastOld = number();
            lastNew = number();
            lastIdPath = rest();
        } else if (key == "command") {
            command = rest();
        } else if (key == "end") {
            ended = true;
        }
        if (!ok)
            return false;
    }
    return ended;
}

} // namespace dv
