// A writer to be killed: appends income lines to dohod.DBF of a data folder for ever, and
// prints the key of each line (its amount, counting from FIRST) once its post has returned.
//   table_appender append DIR FIRST
//   table_appender open DIR      opens the table as the program does at its start (the rebuild
//                                when the open refuses it) and prints "opened" or "rebuilt"
// Used by scripts/wine-kill-test.sh, which kills it at random moments and then looks for
// every printed key in the file.
#include "data/DbError.h"
#include "data/Schema.h"
#include "data/Table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace dv;

namespace {

int appendForever(const std::string &dir, long long first)
{
    Table t(dohodSchema());
    t.setDirectory(dir);
    t.open();
    for (long long key = first;; ++key) {
        t.append();
        t.fieldByName("ID").setAsInteger(1);
        t.fieldByName("KD").setAsString("2000");
        t.fieldByName("SD").setAsFloat(double(key));
        t.post();
        std::printf("%lld\n", key);
        std::fflush(stdout);
        if (key % 97 == 0)
            t.save();
    }
}

int openAsAtStart(const std::string &dir)
{
    Table t(dohodSchema());
    t.setDirectory(dir);
    try {
        t.open();
        std::printf("opened\n");
    } catch (const DbError &) {
        t.reindex();
        t.open();
        std::printf("rebuilt\n");
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    try {
        if (argc == 4 && std::strcmp(argv[1], "append") == 0)
            return appendForever(argv[2], std::atoll(argv[3]));
        if (argc == 3 && std::strcmp(argv[1], "open") == 0)
            return openAsAtStart(argv[2]);
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    std::fprintf(stderr, "usage: table_appender append DIR FIRST | open DIR\n");
    return 2;
}
