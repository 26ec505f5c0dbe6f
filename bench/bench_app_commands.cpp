// The interactive commands of the register and the editor, one keystroke or click each, over a
// folder of marked certificates (bench/BenchData.h: eight income and eight deduction lines each,
// every tenth with an error the check finds) at 1k, 10k and 100k, on the offscreen platform. A
// command that opens a modal window is timed up to the window showing (open_ms) and the whole
// way to the window closed again (the benchmark's time). Rows:
//   BM_EditorOpenClose  Enter in the register: the editor opens, Esc closes it
//   BM_EditorNext       the editor's next certificate (prior at the last), the lines following
//   BM_EditorFind       a letter typed into the editor's search box
//   BM_OrderSwitch      a click on the number title, then on the surname title: two orders
//   BM_PageDown         PgDn in the register
//   BM_CtrlEndHome      Ctrl+End then Ctrl+Home in the register
//   BM_Delete           Ctrl+Del: a certificate and its sixteen lines deleted (confirmed)
//   BM_Check            "Проверить": every certificate checked, n / 10 findings listed
//   BM_ErrorsWindowMove a step down the errors window's list of n / 10 findings
//   BM_FollowFinding    a finding of a certificate near the end followed: the editor opens on it
//   BM_RefBook          a reference book opened and closed
//   BM_Settings         the settings window opened and closed
//   BM_Board            the editor's totals board shown and hidden
//   BM_PreviewRegister  the register's preview opened (first page shown) and closed
//   BM_Enab             the enabling of the commands and the status texts
//   BM_EditAndSave      Space (a mark posted), then F5: the three tables made durable
//   BM_SwitchFolder     the data folder switched to a copy of the same folder
//   BM_Backup           "Резервная копия…": the nine tables into a zip
//   BM_Restore          "Восстановить…": the tables from that zip (the replaced ones kept first)
//   BM_NewYear          "Новый год…": the next year's folder made from the open one
//   BM_Import           "Импорт…": n / 10 certificates of a demo folder with their lines, from the
//                       CSV files the tool's dump writes
#include "BenchData.h"

#include "app/AppWindows.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/FormStore.h"
#include "app/TFormMain.h"
#include "app/TFormSplash.h"
#include "ui/TextBox.h"
#include "datafolder/NewYear.h"

#include "check/CheckData.h"
#include "app/TFormErrors.h"
#include "editor/TFormSprav.h"
#include "editor/TFormTbl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <unistd.h>

using namespace dv;
using namespace dv::bench;

namespace {

using Clock = std::chrono::steady_clock;

/// Every question answered yes; files and folders as the benchmark sets them.
class BenchDialogs : public ui::Dialogs
{
public:
    bool confirm(const QString &, bool) override { return true; }
    void inform(const QString &, const QString &) override {}
    void warn(const QString &) override {}
    void error(const QString &text, const QString &) override { last = text; }
    QString chooseFolder(const QString &, const QString &) override { return folder; }
    QString chooseFile(const QString &, const QString &, const QString &) override { return file; }
    QStringList chooseFiles(const QString &, const QString &, const QString &) override { return files; }
    bool showReport(const QString &, const QString &text, const QString &) override
    {
        report = text;
        return true;
    }
    bool choosePrinter(QPrinter &, int &) override { return false; }
    QString last, folder, file, report;
    QStringList files;
};

std::string tempRoot()
{
    static const std::string dir = [] {
        const std::string d = std::filesystem::temp_directory_path().string() + "/dorvesta-bench-cmd-"
                              + std::to_string(::getpid());
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

QApplication &app()
{
    static int argc = 1;
    static char name[] = "bench_app_commands";
    static char *argv[] = {name, nullptr};
    static QApplication *a = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto *q = new QApplication(argc, argv);
        ui::FormStore::setDefaultPath(QString::fromStdString(tempRoot() + "/Dorvesta_R.ini"));
        return q;
    }();
    return *a;
}

BenchDialogs &dialogs()
{
    static BenchDialogs d;
    ui::setAppDialogs(&d);
    return d;
}

void cleanShutdown(const std::string &dir, int n)
{
    std::ofstream(dir + "/Dorvesta.ini", std::ios::binary)
        << "[System]\r\nShutDown=Normal\r\nLastID=" << n + 1 << "\r\n[Settings]\r\nCheck=1\r\nYear=2025\r\n";
}

/// The program started on a folder of n certificates, kept for the benchmarks of that size (one
/// size at a time: the previous one is closed and its folder removed).
struct Program
{
    explicit Program(int size) : n(size), dir(tempRoot() + "/" + std::to_string(size))
    {
        app();
        dialogs();
        std::filesystem::create_directories(dir);
        writeMarkedFolder(dir, n);
        cleanShutdown(dir, n);
        ::sync();   // the folder's writing is not the first save's
        w = std::make_unique<AppWindows>(StartOptions{{}, tempRoot() + "/", dir});
        w->FormMain().show();
        if (!w->FormMain().isStartedUp())
            throw std::runtime_error("start-up failed: " + dialogs().last.toStdString());
        QCoreApplication::processEvents();
    }
    ~Program()
    {
        w.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    TFormMain &main() { return w->FormMain(); }
    Table &base() { return main().db().TableBase; }

    int n;
    std::string dir;
    std::unique_ptr<AppWindows> w;
};

Program &program(int n)
{
    static std::unique_ptr<Program> current;
    if (!current || current->n != n) {
        current.reset();
        ::malloc_trim(0);
        current = std::make_unique<Program>(n);
    }
    return *current;
}

int size(const benchmark::State &state) { return int(state.range(0)); }

void key(QWidget *w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, k, mods, text);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods, text);
    QCoreApplication::sendEvent(w, &release);
}

/// Runs a command that opens a modal window; the window is closed (Esc, or close()) as soon as
/// it shows. Returns the time up to it showing; the command's whole time is the caller's.
double modal(const std::function<void()> &command, bool escape = true)
{
    Clock::time_point opened{};
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&opened, escape] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            if (opened == Clock::time_point{})
                opened = Clock::now();
            if (escape)
                key(m, Qt::Key_Escape);
            if (m->isVisible())
                m->close();
        }
    });
    const Clock::time_point start = Clock::now();
    closer.start();
    command();
    closer.stop();
    return opened == Clock::time_point{} ? -1 : std::chrono::duration<double, std::milli>(opened - start).count();
}

/// Times a modal command per iteration; open_ms is the mean time up to the window showing.
void modalRuns(benchmark::State &state, const std::function<void()> &command, bool escape = true)
{
    double open = 0;
    for (auto _ : state) {
        const double ms = modal(command, escape);
        if (ms < 0) {
            state.SkipWithError("no modal window opened");
            break;
        }
        open += ms;
    }
    state.counters["open_ms"] = open / double(std::max<int64_t>(1, state.iterations()));
}

void BM_EditorOpenClose(benchmark::State &state)
{
    Program &p = program(size(state));
    p.base().setPosition(p.n / 2);
    modalRuns(state, [&p] { key(p.main().grid(), Qt::Key_Return); });
}

/// The editor shown without its modal loop, for the commands inside it.
struct EditorShown
{
    explicit EditorShown(Program &p) : ed(p.w->FormSprav())
    {
        ed.show();
        QCoreApplication::processEvents();
    }
    ~EditorShown()
    {
        ed.reject();
        QCoreApplication::processEvents();
    }
    TFormSprav &ed;
};

void BM_EditorNext(benchmark::State &state)
{
    Program &p = program(size(state));
    p.base().setPosition(p.n / 2);
    EditorShown e(p);
    for (auto _ : state) {
        e.ed.BtnNextClick();
        QCoreApplication::processEvents();
    }
    state.counters["lines"] = p.main().db().TableDohod.recordCount();
}

void BM_EditorFind(benchmark::State &state)
{
    Program &p = program(size(state));
    EditorShown e(p);
    auto *find = e.ed.findChild<QLineEdit *>(QStringLiteral("EditFind"));
    const QString prefixes[] = {QStringLiteral("П"), QStringLiteral("С"), QStringLiteral("И"), QStringLiteral("К")};
    int i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        find->clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        key(find, Qt::Key_unknown, Qt::NoModifier, prefixes[i++ % 4]);
        QCoreApplication::processEvents();
    }
}

void BM_OrderSwitch(benchmark::State &state)
{
    Program &p = program(size(state));
    ui::DbGrid *grid = p.main().grid();
    p.base().setPosition(p.n / 3);
    for (auto _ : state) {
        emit grid->titleClicked(1);
        QCoreApplication::processEvents();
        emit grid->titleClicked(2);
        QCoreApplication::processEvents();
    }
}

void BM_PageDown(benchmark::State &state)
{
    Program &p = program(size(state));
    ui::DbGrid *grid = p.main().grid();
    p.base().first();
    for (auto _ : state) {
        key(grid, Qt::Key_PageDown);
        QCoreApplication::processEvents();
        if (p.base().eof()) {
            state.PauseTiming();
            p.base().first();
            state.ResumeTiming();
        }
    }
}

void BM_CtrlEndHome(benchmark::State &state)
{
    Program &p = program(size(state));
    ui::DbGrid *grid = p.main().grid();
    for (auto _ : state) {
        key(grid, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        key(grid, Qt::Key_Home, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
}

void BM_Delete(benchmark::State &state)
{
    Program &p = program(size(state));
    ui::DbGrid *grid = p.main().grid();
    p.base().setPosition(p.n / 2);
    for (auto _ : state) {
        key(grid, Qt::Key_Delete, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    state.counters["certificates"] = p.base().recordCount();
}

void BM_Check(benchmark::State &state)
{
    Program &p = program(size(state));
    for (auto _ : state) {
        p.main().N6Click();
        QCoreApplication::processEvents();
    }
    auto *list = p.w->FormErrors().findChild<QPlainTextEdit *>();
    state.counters["lines"] = list ? list->blockCount() : -1;
    p.w->FormErrors().hide();
}

void BM_ErrorsWindowMove(benchmark::State &state)
{
    Program &p = program(size(state));
    p.main().N6Click();
    QCoreApplication::processEvents();
    auto *list = p.w->FormErrors().findChild<QPlainTextEdit *>();
    if (!list) {
        state.SkipWithError("no list in the errors window");
        return;
    }
    list->setFocus();
    for (auto _ : state) {
        key(list, Qt::Key_Down);
        QCoreApplication::processEvents();
    }
    p.w->FormErrors().hide();
}

void BM_FollowFinding(benchmark::State &state)
{
    Program &p = program(size(state));
    // A finding of a certificate near the end of the register: the editor opens on it.
    Finding f;
    f.rule = "R2";
    f.id = p.n - 5;
    modalRuns(state, [&p, &f] { p.main().followFinding(f); });
    if (p.base().fieldByName("ID").asInteger() != f.id)
        state.SkipWithError("the certificate was not made current");
}

void BM_RefBook(benchmark::State &state)
{
    Program &p = program(size(state));
    modalRuns(state, [&p] { p.main().N23Click(); });
}

void BM_Settings(benchmark::State &state)
{
    Program &p = program(size(state));
    modalRuns(state, [&p] { p.main().N12Click(); });
}

void BM_Board(benchmark::State &state)
{
    Program &p = program(size(state));
    EditorShown e(p);
    for (auto _ : state) {
        e.ed.BtnTblClick();
        QCoreApplication::processEvents();
        e.ed.board().hide();
        QCoreApplication::processEvents();
    }
}

void BM_PreviewRegister(benchmark::State &state)
{
    Program &p = program(size(state));
    modalRuns(state, [&p] { p.main().N7PClick(); }, false);
}

void BM_EditAndSave(benchmark::State &state)
{
    Program &p = program(size(state));
    ui::DbGrid *grid = p.main().grid();
    p.base().setPosition(p.n / 2);
    for (auto _ : state) {
        key(grid, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        p.main().N17Click();
        QCoreApplication::processEvents();
    }
}

void BM_Enab(benchmark::State &state)
{
    Program &p = program(size(state));
    for (auto _ : state) {
        p.main().Enab();
        QCoreApplication::processEvents();
    }
}

void BM_SwitchFolder(benchmark::State &state)
{
    Program &p = program(size(state));
    const std::string copy = p.dir + "-copy";
    std::filesystem::remove_all(copy);
    std::filesystem::copy(p.dir, copy);
    cleanShutdown(copy, p.n);   // the copy of a folder in use carries its run mark
    ::sync();                   // the copy's writing is not the switch's
    const std::string folders[] = {copy, p.dir};
    int i = 0;
    for (auto _ : state) {
        if (!p.main().switchFolder(folders[i++ % 2]))
            state.SkipWithError("the folder did not open");
        QCoreApplication::processEvents();
    }
    if (p.main().dataFolder() != p.dir)
        p.main().switchFolder(p.dir);
    std::filesystem::remove_all(copy);
}

void BM_Backup(benchmark::State &state)
{
    Program &p = program(size(state));
    for (auto _ : state) {
        p.main().NBackupClick();
        QCoreApplication::processEvents();
        state.PauseTiming();
        std::filesystem::remove_all(p.dir + "/backup");
        state.ResumeTiming();
    }
}

void BM_Restore(benchmark::State &state)
{
    Program &p = program(size(state));
    const std::string backups = p.dir + "/backup";
    std::filesystem::remove_all(backups);
    p.main().NBackupClick();
    std::string zip;
    for (const auto &e : std::filesystem::directory_iterator(backups))
        zip = e.path().string();
    dialogs().file = QString::fromStdString(zip);
    for (auto _ : state) {
        p.main().NRestoreClick();
        QCoreApplication::processEvents();
        state.PauseTiming();
        for (const auto &e : std::filesystem::directory_iterator(backups))   // the tables kept
            if (e.path().string() != zip)
                std::filesystem::remove(e.path());
        ::sync();
        state.ResumeTiming();
    }
    if (p.base().recordCount() != p.n)
        state.SkipWithError("not restored");
    std::filesystem::remove_all(backups);
}

void BM_NewYear(benchmark::State &state)
{
    Program &p = program(size(state));
    const std::string target = p.dir + "-next";
    for (auto _ : state) {
        const NewYearResult r = carryOverYear(p.base(), p.dir, p.main().settingsPath(), target);
        state.PauseTiming();
        if (r.certificates != p.base().recordCount())
            state.SkipWithError("not every certificate carried over");
        std::filesystem::remove_all(target);
        ::sync();
        state.ResumeTiming();
    }
}

void BM_Import(benchmark::State &state)
{
    Program &p = program(size(state));
    // The CSV files of n / 10 certificates of a demo folder, as the tool's dump writes them.
    const std::string from = tempRoot() + "/import-" + std::to_string(p.n);
    const std::string tool = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "dorvesta-tool").string();
    if (std::system((tool + " init " + from + " --demo " + std::to_string(p.n / 10) + " > /dev/null").c_str()) != 0) {
        state.SkipWithError("init failed");
        return;
    }
    for (const char *t : {"base", "dohod", "vychet"}) {
        // The demo's names carry Ё, which a name typed or imported may not: read as Е.
        const std::string cmd = tool + " dump " + t + " --dir " + from + " | sed 's/Ё/Е/g' > " + from + "/" + t + ".csv";
        if (std::system(cmd.c_str()) != 0) {
            state.SkipWithError("dump failed");
            return;
        }
    }
    dialogs().files = {QString::fromStdString(from + "/base.csv"), QString::fromStdString(from + "/dohod.csv"),
                       QString::fromStdString(from + "/vychet.csv")};
    const int before = p.base().recordCount();
    for (auto _ : state) {
        p.main().NImportClick();
        QCoreApplication::processEvents();
    }
    state.counters["certificates"] = p.base().recordCount();
    if (p.base().recordCount() == before)
        state.SkipWithError(("nothing imported: " + (dialogs().last + dialogs().report).left(300).toStdString()).c_str());
    std::filesystem::remove_all(from);
}

} // namespace

int main(int argc, char **argv)
{
    // Registered size by size: the folder of a size is made and opened once for all its rows;
    // the rows that change the data (delete, import) come last.
    using Row = void (*)(benchmark::State &);
    const std::pair<const char *, Row> rows[] = {
        {"BM_EditorOpenClose", BM_EditorOpenClose}, {"BM_EditorNext", BM_EditorNext},
        {"BM_EditorFind", BM_EditorFind},           {"BM_OrderSwitch", BM_OrderSwitch},
        {"BM_PageDown", BM_PageDown},               {"BM_CtrlEndHome", BM_CtrlEndHome},
        {"BM_Enab", BM_Enab},                       {"BM_EditAndSave", BM_EditAndSave},
        {"BM_RefBook", BM_RefBook},
        {"BM_Settings", BM_Settings},               {"BM_Board", BM_Board},
        {"BM_Check", BM_Check},                     {"BM_ErrorsWindowMove", BM_ErrorsWindowMove},
        {"BM_FollowFinding", BM_FollowFinding},
        {"BM_PreviewRegister", BM_PreviewRegister}, {"BM_Backup", BM_Backup},
        {"BM_SwitchFolder", BM_SwitchFolder},       {"BM_Restore", BM_Restore},
        {"BM_NewYear", BM_NewYear},                 {"BM_Delete", BM_Delete},
        {"BM_Import", BM_Import},
    };
    const std::map<std::string, int> iterations = {
        {"BM_EditorNext", 50}, {"BM_PageDown", 50}, {"BM_Enab", 50},     {"BM_EditorFind", 20},
        {"BM_CtrlEndHome", 20}, {"BM_ErrorsWindowMove", 20}, {"BM_Check", 2}, {"BM_PreviewRegister", 2},
        {"BM_Backup", 2},        {"BM_SwitchFolder", 2}, {"BM_Import", 1}, {"BM_Restore", 2}, {"BM_NewYear", 2},  {"BM_RefBook", 5},
        {"BM_Settings", 5},
    };
    for (int n : {1000, 10000, 100000})
        for (const auto &[name, row] : rows) {
            const auto it = iterations.find(name);
            benchmark::RegisterBenchmark(name, row)
                ->Arg(n)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(it == iterations.end() ? 10 : it->second);
        }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(tempRoot(), ec);
    return 0;
}
