// A process killed at any moment leaves every row whose post had returned in the file, and the
// file openable (after the index rebuild when the count was left behind).
#include "helper_tables.h"

#include "data/DbError.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace dv;
using namespace dv::test;

namespace {

/// In the child: appends rows numbered from first on, reporting each returned post on fd.
[[noreturn]] void appendForever(const std::string &dir, int first, int fd)
{
    try {
        Table t(sampleSchema());
        t.setDirectory(dir);
        t.open();
        for (int id = first;; ++id) {
            t.append();
            t.fieldByName("ID").setAsInteger(id);
            t.fieldByName("NAME").setAsString("N" + std::to_string(id));
            t.fieldByName("AMOUNT").setAsFloat(id / 100.0);
            t.post();
            if (::write(fd, &id, sizeof id) != sizeof id)
                ::_exit(3);
            if (id % 97 == 0)
                t.save();
        }
    } catch (...) {
        ::_exit(2);
    }
}

TEST(Crash, KilledWriterLosesNoReturnedPost)
{
    TempDir dir;
    makeTable(dir, sampleSchema());
    std::set<int> confirmed;
    int next = 1;
    std::mt19937 random(20240611);
    int repaired = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            appendForever(dir.path(), next, pipeFds[1]);
        }
        ::close(pipeFds[1]);
        ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
        const auto until = std::chrono::steady_clock::now()
            + std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 40000)(random));
        auto drain = [&] {
            int id;
            while (::read(pipeFds[0], &id, sizeof id) == sizeof id)
                confirmed.insert(id);
        };
        while (std::chrono::steady_clock::now() < until) {
            drain();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        drain();
        ::close(pipeFds[0]);

        Table t(sampleSchema());
        t.setDirectory(dir.path());
        // Every other round goes through the start-up rebuild, which takes in a record whose
        // count the kill left unwritten.
        if (round % 2)
            t.reindex();
        try {
            t.open();
        } catch (const DbError &) {
            ++repaired;
            t.reindex();
            t.open();
        }
        std::set<int> present;
        int last = 0;
        for (t.first(); !t.eof(); t.next()) {
            const int id = t.fieldByName("ID").asInteger();
            EXPECT_GT(id, last) << "rows out of order or repeated";
            last = id;
            EXPECT_EQ(t.fieldByName("NAME").asString(), "N" + std::to_string(id));
            EXPECT_EQ(t.fieldByName("AMOUNT").asFloat(), id / 100.0);
            present.insert(id);
        }
        for (int id : confirmed)
            ASSERT_TRUE(present.count(id)) << "posted row " << id << " lost";
        EXPECT_LE(present.size(), confirmed.size() + 1); // the post the kill interrupted
        confirmed.insert(present.begin(), present.end());
        next = last + 1;
        t.close();
    }
    EXPECT_GT(confirmed.size(), 12u);
    RecordProperty("repaired", repaired);
    std::printf("%zu rows, %d opens needed the rebuild\n", confirmed.size(), repaired);
}

} // namespace
