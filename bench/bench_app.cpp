// The register window over a generated folder of 100,000 certificates (eight income and eight
// deduction lines each), on the offscreen platform:
//   BM_StartUp       the windows built and the register shown: start-up to a usable window (< 2 s)
//   BM_SearchKey     one keystroke in the search box answered (< 20 ms)
//   BM_MarkAll       "Отметить всех" over every certificate (< 3 s)
//   BM_Renumber      "Упорядочить по ФИО" over every certificate (< 3 s)
//   BM_MoveRow       one row down in the grid, the line filters following (< 5 ms)
//   BM_ToggleMark    Space in the grid: the mark toggled and posted, the grid refreshed
//   BM_Add           Ins: a new certificate (its ID above every ID in the three tables) and its
//                    sixteen lines, up to the editor opening (closed at once)
#include "BenchData.h"

#include "AppWindows.h"
#include "Codepage.h"
#include "DbGrid.h"
#include "Dialogs.h"
#include "FormStore.h"
#include "TextBox.h"
#include "TFormMain.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>

using namespace dv;
using namespace dv::bench;

namespace {

constexpr int kCertificates = 100000;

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

/// The folder, made once per process.
const std::string &folder()
{
    static const std::string dir = [] {
        const std::string d = std::filesystem::temp_directory_path().string() + "/dorvesta-bench-app-"
                              + std::to_string(::getpid());
        std::filesystem::create_directories(d);
        const char *last[] = {"ИВАНОВ", "ПЕТРОВ", "СИДОРОВ", "КУЗНЕЦОВ", "СМИРНОВ", "ПОПОВ", "ВАСИЛЬЕВ",
                              "ЗАЙЦЕВ", "МОРОЗОВ", "НОВИКОВ", "ВОЛКОВ", "СОКОЛОВ", "ЛЕБЕДЕВ", "КОЗЛОВ"};
        const char *first[] = {"ИВАН", "ПЁТР", "СЕРГЕЙ", "АННА", "ОЛЬГА", "НИНА"};
        {
            RawWriter base(d + "/base.dbf", baseSchema());
            RawWriter dohod(d + "/dohod.DBF", dohodSchema());
            RawWriter vychet(d + "/vychet.DBF", vychetSchema());
            for (int i = 0; i < kCertificates; ++i) {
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
        std::ofstream(d + "/Dorvesta.ini", std::ios::binary) << "[System]\r\nShutDown=Normal\r\nLastID="
                                                              << kCertificates + 1 << "\r\n";
        return d;
    }();
    return dir;
}

QApplication &app()
{
    static int argc = 1;
    static char name[] = "bench_app";
    static char *argv[] = {name, nullptr};
    static QApplication *a = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto *q = new QApplication(argc, argv);
        ui::FormStore::setDefaultPath(QString::fromStdString(folder() + "/Dorvesta_R.ini"));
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
std::unique_ptr<AppWindows> started()
{
    app();
    dialogs();
    auto w = std::make_unique<AppWindows>(StartOptions{{}, folder() + "/", folder()});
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

void BM_StartUp(benchmark::State &state)
{
    folder();
    for (auto _ : state) {
        auto w = started();
        QCoreApplication::processEvents();
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["certificates"] = kCertificates;
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SearchKey(benchmark::State &state)
{
    auto w = started();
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
BENCHMARK(BM_SearchKey)->Unit(benchmark::kMillisecond);

void BM_MoveRow(benchmark::State &state)
{
    auto w = started();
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
BENCHMARK(BM_MoveRow)->Unit(benchmark::kMicrosecond);

void BM_ToggleMark(benchmark::State &state)
{
    auto w = started();
    ui::DbGrid *grid = w->FormMain().grid();
    w->FormMain().db().TableBase.setPosition(kCertificates / 2);
    for (auto _ : state)
        key(grid, Qt::Key_Space, QStringLiteral(" "));
}
BENCHMARK(BM_ToggleMark)->Unit(benchmark::kMillisecond);

void BM_Add(benchmark::State &state)
{
    auto w = started();
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget *m = QApplication::activeModalWidget())
            m->close();
    });
    closer.start();
    for (auto _ : state)
        w->FormMain().N4Click();
    state.counters["certificates"] = w->FormMain().db().TableBase.recordCount();
}
BENCHMARK(BM_Add)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MarkAll(benchmark::State &state)
{
    auto w = started();
    bool mark = true;
    for (auto _ : state) {
        if (mark)
            w->FormMain().N29Click();
        else
            w->FormMain().N30Click();
        mark = !mark;
    }
}
BENCHMARK(BM_MarkAll)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Renumber(benchmark::State &state)
{
    auto w = started();
    for (auto _ : state)
        w->FormMain().N10Click();
}
BENCHMARK(BM_Renumber)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(folder(), ec);
    return 0;
}
