/*
 * Turns backup names into sortable parts and back, and uses them to number, list and thin out the
 * backups in a folder. parse() is the gate: a file whose name it rejects is neither counted by
 * nextName() nor listed by oldestFirst(), so prune() does not count it among the backups to thin
 * out. No state is kept; the directory is read anew on each call, and one that cannot be read
 * counts as empty.
 */
#include "datafolder/BackupNames.h"

#include "platform/Files.h"
#include "platform/PathText.h"

#include "data/TempFiles.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <tuple>
#include <unistd.h>

namespace dv::backupnames {

namespace fs = std::filesystem;

bool parse(const std::string &name, BackupName &out)
{
    static const char shape[] = "dddd-dd-dd_dd-dd-dd_";
    const size_t n = sizeof shape - 1;
    // The shape is 20 characters long, and 5 more are the least that can follow: one letter and
    // ".zip".
    if (name.size() < n + 5 || name.compare(name.size() - 4, 4, ".zip") != 0)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = name[i];
        if (shape[i] == 'd' ? !(c >= '0' && c <= '9') : c != shape[i])
            return false;
    }
    std::string rest = name.substr(n, name.size() - n - 4);
    out.stamp = name.substr(0, n - 1);
    out.sequence = 0;
    if (const auto dash = rest.find('-'); dash != std::string::npos) {
        const std::string seq = rest.substr(dash + 1);
        // Six digits at most keep std::stoi within the range of int, so it cannot throw here.
        if (seq.empty() || seq.size() > 6 || seq.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out.sequence = std::stoi(seq);
        rest.resize(dash);
    }
    out.occasion = rest;
    return !rest.empty() && std::all_of(rest.begin(), rest.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string stampNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    tm = platform::localTime(now);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d_%H-%M-%S", &tm);
    return buf;
}

std::string nextName(const std::string &dir, const std::string &stamp, const std::string &occasion)
{
    // -1 means that no backup bears this stamp. The occasion is not compared, as the number runs
    // across occasions: the first gets 0 and no suffix, the next 2, then 3.
    int last = -1;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(platform::pathOf(dir), ec)) {
        BackupName b;
        if (parse(platform::pathText(e.path().filename()), b) && b.stamp == stamp)
            last = std::max(last, b.sequence);
    }
    // The second one of a second is "-2", as a copy beside "NAME.zip" is commonly numbered.
    const int sequence = last < 0 ? 0 : std::max(2, last + 1);
    return stamp + "_" + occasion + (sequence ? "-" + std::to_string(sequence) : std::string()) + ".zip";
}

std::vector<std::string> oldestFirst(const std::string &dir, bool automaticOnly)
{
    std::vector<std::pair<BackupName, std::string>> found;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator(platform::pathOf(dir), ec)) {
        BackupName b;
        const std::string name = platform::pathText(e.path().filename());
        if (e.is_regular_file(ec) && parse(name, b) && !(automaticOnly && b.occasion == "copy"))
            found.emplace_back(b, platform::pathText(e.path()));
    }
    // The stamp has a fixed width with the largest unit first, so text order is time order. The
    // sequence is compared as a number, which puts 10 after 9; the path settles what is left.
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        return std::tie(a.first.stamp, a.first.sequence, a.second) < std::tie(b.first.stamp, b.first.sequence, b.second);
    });
    std::vector<std::string> out;
    for (auto &f : found)
        out.push_back(std::move(f.second));
    return out;
}

void prune(const std::string &dir, size_t keep)
{
    removeStaleTemps(dir);
    const std::vector<std::string> all = oldestFirst(dir, true);
    // Adding keep to i avoids size() - keep, which would wrap round when there are fewer files
    // than keep. With 12 files and keep 10, i takes 0 and 1.
    for (size_t i = 0; i + keep < all.size(); ++i)
        platform::removeFile(all[i]);
}

} // namespace dv::backupnames
