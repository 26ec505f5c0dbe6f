// The register window over generated folders of 1k, 10k and 100k certificates (eight income and
// eight deduction lines each), on the offscreen platform:
//   BM_StartUp       the windows built and the register shown: start-up to a usable window;
//                    rss_MB is the resident memory beyond the program started on an empty folder,
//                    x_files that figure over the bytes of the three data tables
//   BM_SearchKey     one keystroke in the search box answered
//   BM_MarkAll       "Отметить всех" over every certificate (a third were marked before)
//   BM_UnmarkAll     "Снять все отметки" over every certificate
//   BM_Renumber      "Упорядочить по ФИО" over every certificate, their numbers scattered first
//   BM_MoveRow       one row down in the grid, the line filters following
//   BM_ToggleMark    Space in the grid: the mark toggled and posted, the grid refreshed
//   BM_Add           Ins: a new certificate (its ID above every ID in the three tables) and its
//                    sixteen lines, up to the editor opening (closed at once)
#include "BenchData.h"

#include "app/AppWindows.h"
#include "data/Codepage.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/FormStore.h"
#include "ui/TextBox.h"
#include "app/TFormMain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <map>
#include <memory>
#include <unistd.h>

using namespace dv;
using namespace dv::bench;

namespace {

/// Every question answered OK, nothing shown.
class YesDialogs : public ui::Dialogs
{
public:
    bool confirm(const QString &, bool) override { return true; }
    void inform(const QString &, const QString &) override {}
    void warn(const QString &) override {}
    void error(const QString &text, const QString &) override { last = text; }
    QString chooseFolder(const QString &, const QString &) override { return {}; }
    bool choosePrinter(QPrinter &, int &) override { return false; }
    QString last;
};

std::string cp1251(const char *utf8)
{
    return cp::cp1251FromUtf8Lossy(utf8);
}

std::string tempRoot()
{
    static const std::string dir = [] {
        const std::string d = std::filesystem::temp_directory_path().string() + "/dorvesta-bench-app-"
                              + std::to_string(::getpid());
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

/// The folder of n certificates (0: an empty folder), made once per process and size.
const std::string &folder(int n)
{
    static std::map<int, std::string> folders;
    if (auto it = folders.find(n); it != folders.end())
        return it->second;
    const std::string d = tempRoot() + "/" + std::to_string(n);
    std::filesystem::create_directories(d);
    const char *last[] = {"ИВАНОВ", "ПЕТРОВ", "СИДОРОВ", "КУЗНЕЦОВ", "СМИРНОВ", "ПОПОВ", "ВАСИЛЬЕВ",
                          "ЗАЙЦЕВ", "МОРОЗОВ", "НОВИКОВ", "ВОЛКОВ", "СОКОЛОВ", "ЛЕБЕДЕВ", "КОЗЛОВ"};
    const char *first[] = {"ИВАН", "ПЁТР", "СЕРГЕЙ", "АННА", "ОЛЬГА", "НИНА"};
    {
        RawWriter base(d + "/base.dbf", baseSchema());
        RawWriter dohod(d + "/dohod.DBF", dohodSchema());
        RawWriter vychet(d + "/vychet.DBF", vychetSchema());
        for (int i = 0; i < n; ++i) {
            const int id = i + 2;
            base.number("ID", id);
            base.number("NSPRAV", i + 1);
            base.text("MARK", i % 3 == 0 ? "\xD6" : " ");
            base.text("LNAME", cp1251(last[(i * 7) % 14]) + std::to_string(i % 997));
            base.text("FNAME", cp1251(first[i % 6]));
            base.text("SNAME", cp1251("ИВАНОВИЧ"));
            base.number("STATUS", 1);
            base.number("MESTO", 1);
            base.endRecord();
            for (int l = 0; l < 8; ++l) {
                dohod.number("ID", id);
                if (l == 0) {
                    dohod.text("KD", "1010");
                    dohod.number("SD", 1000 + i % 100);
                }
                dohod.endRecord();
                vychet.number("ID", id);
                vychet.endRecord();
            }
        }
    }
    for (const TableSchema *s : {&sdocSchema(), &sskidSchema(), &svychSchema(), &sdohodSchema(),
                                 &sregSchema(), &sadrSchema()})
        DbfFile::create(d + "/" + s->fileName, *s);
    ::sync();   // the folder's writing is not the commands' (a settings file's fsync waits for it)
    return folders[n] = d;
}

/// The settings of a folder as a clean previous run leaves them: the program closed down
/// normally, so that a start does not take the path of recovering from a crash (its rebuild
/// and backup) just because the benchmark destroyed the previous windows without closing them.
void cleanShutdown(int n)
{
    std::ofstream(folder(n) + "/Dorvesta.ini", std::ios::binary) << "[System]\r\nShutDown=Normal\r\nLastID="
                                                                << n + 1 << "\r\n";
}

/// Bytes of the three data tables of a folder.
double dataBytes(const std::string &dir)
{
    double bytes = 0;
    for (const char *name : {"base.dbf", "dohod.DBF", "vychet.DBF"})
        bytes += double(std::filesystem::file_size(dir + "/" + name));
    return bytes;
}

QApplication &app()
{
    static int argc = 1;
    static char name[] = "bench_app";
    static char *argv[] = {name, nullptr};
    static QApplication *a = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto *q = new QApplication(argc, argv);
        ui::FormStore::setDefaultPath(QString::fromStdString(tempRoot() + "/Dorvesta_R.ini"));
        return q;
    }();
    return *a;
}

YesDialogs &dialogs()
{
    static YesDialogs d;
    ui::setAppDialogs(&d);
    return d;
}

/// A started program, kept for the benchmarks after the start-up one.
std::unique_ptr<AppWindows> started(int n)
{
    app();
    dialogs();
    cleanShutdown(n);
    auto w = std::make_unique<AppWindows>(StartOptions{{}, folder(n) + "/", folder(n)});
    w->FormMain().show();
    if (!w->FormMain().isStartedUp())
        throw std::runtime_error("start-up failed: " + dialogs().last.toStdString());
    return w;
}

void key(QWidget *w, int k, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w, &release);
}

int size(const benchmark::State &state)
{
    return int(state.range(0));
}

/// The resident memory of the program started on an empty folder, in kB (measured once): the
/// whole and its anonymous part.
std::pair<long, long> emptyProgram()
{
    static const std::pair<long, long> kb = [] {
        auto w = started(0);
        QCoreApplication::processEvents();
        return std::pair<long, long>(statusKb("VmRSS:"), statusKb("RssAnon:"));
    }();
    return kb;
}
long emptyProgramKb() { return emptyProgram().first; }
long emptyProgramAnonKb() { return emptyProgram().second; }

void BM_StartUp(benchmark::State &state)
{
    const int n = size(state);
    folder(n);
    const long empty = emptyProgramKb();
    long rss = 0, anon = 0;
    for (auto _ : state) {
        auto w = started(n);
        QCoreApplication::processEvents();
        state.PauseTiming();
        rss = std::max(rss, statusKb("VmRSS:"));
        anon = std::max(anon, statusKb("RssAnon:"));
        w.reset();
        ::malloc_trim(0);
        state.ResumeTiming();
    }
    state.counters["rss_MB"] = double(rss - empty) / 1024.0;
    // of it, the program's own memory (records, indexes, widgets), the rest being pages of files
    // mapped (libraries, fonts) that the larger folder touched
    state.counters["anon_MB"] = double(anon - emptyProgramAnonKb()) / 1024.0;
    state.counters["x_files"] = double(rss - empty) * 1024.0 / dataBytes(folder(n));
}

void BM_SearchKey(benchmark::State &state)
{
    auto w = started(size(state));
    ui::TextBox *find = w->FormMain().editFind();
    const QString prefixes[] = {QStringLiteral("М"), QStringLiteral("П"), QStringLiteral("С"),
                                QStringLiteral("Я"), QStringLiteral("Б")};
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        find->clear();
        state.ResumeTiming();
        key(find, Qt::Key_unknown, prefixes[i++ % 5]);
    }
}

void BM_MoveRow(benchmark::State &state)
{
    auto w = started(size(state));
    ui::DbGrid *grid = w->FormMain().grid();
    w->FormMain().db().TableBase.first();
    for (auto _ : state) {
        key(grid, Qt::Key_Down);
        if (w->FormMain().db().TableBase.eof()) {
            state.PauseTiming();
            w->FormMain().db().TableBase.first();
            state.ResumeTiming();
        }
    }
    state.counters["lines"] = w->FormMain().db().TableDohod.recordCount();
}

void BM_ToggleMark(benchmark::State &state)
{
    auto w = started(size(state));
    ui::DbGrid *grid = w->FormMain().grid();
    w->FormMain().db().TableBase.setPosition(size(state) / 2);
    for (auto _ : state)
        key(grid, Qt::Key_Space, QStringLiteral(" "));
}

void BM_Add(benchmark::State &state)
{
    auto w = started(size(state));
    // Timed up to the editor showing: the modal loop's own wake-ups after it are not the command's.
    using Clock = std::chrono::steady_clock;
    Clock::time_point opened;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&opened] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            opened = Clock::now();
            m->close();
        }
    });
    closer.start();
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        opened = {};
        w->FormMain().N4Click();
        if (opened == Clock::time_point{})
            state.SkipWithError("the editor did not open");
        state.SetIterationTime(std::chrono::duration<double>(opened - start).count());
    }
    state.counters["certificates"] = w->FormMain().db().TableBase.recordCount();
}

/// Marks (or unmarks) every certificate; between the runs, outside the timing, the marks go back
/// to every third certificate, so that each run changes the same rows.
void markAll(benchmark::State &state, bool mark)
{
    auto w = started(size(state));
    Table &t = w->FormMain().db().TableBase;
    for (auto _ : state) {
        state.PauseTiming();
        t.disableControls();
        {
            WriteBatch batch(t);
            int i = 0;
            for (t.first(); !t.eof(); t.next(), ++i) {
                t.edit();
                t.fieldByName("MARK").setAsString(i % 3 == 0 ? "\xD6" : " ");
                t.post();
            }
            batch.end();
        }
        t.first();
        t.enableControls();
        state.ResumeTiming();
        if (mark)
            w->FormMain().N29Click();
        else
            w->FormMain().N30Click();
    }
}

void BM_MarkAll(benchmark::State &state) { markAll(state, true); }
void BM_UnmarkAll(benchmark::State &state) { markAll(state, false); }

void BM_Renumber(benchmark::State &state)
{
    auto w = started(size(state));
    Table &t = w->FormMain().db().TableBase;
    for (auto _ : state) {
        // The numbers scattered first, outside the timing, so that every run renumbers them all.
        state.PauseTiming();
        t.disableControls();
        {
            WriteBatch batch(t);
            const int n = t.recordCount();
            int i = 0;
            for (t.first(); !t.eof(); t.next(), ++i) {
                t.edit();
                t.fieldByName("NSPRAV").setAsInteger(int((int64_t(i) * 7919) % n) + 1);
                t.post();
            }
            batch.end();
        }
        t.setIndexName("NSPRAV");
        t.first();
        t.enableControls();
        state.ResumeTiming();
        w->FormMain().N10Click();
    }
}

void sizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1000)->Arg(10000)->Arg(100000);
}

BENCHMARK(BM_StartUp)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchKey)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveRow)->Apply(sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToggleMark)->Apply(sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Add)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_MarkAll)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UnmarkAll)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Renumber)->Apply(sizes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(tempRoot(), ec);
    return 0;
}
