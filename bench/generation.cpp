// Time of one generation run over a 1,000-column table: all ten generators
// of a mode filling their panes (goal: a median of at most 4 ms for a
// master run).
//
//   cmake --build build --target bench_generation && build/bench_generation [runs]

#include "core/generator/GenerationRun.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// CPU time of this thread: steadier than wall time on a busy machine.
double ThreadCpuMs()
{
    // Counts only this thread's CPU time, so work done on other threads is not included.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // 2 s and 500,000,000 ns give 2500.0 ms.
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// A thousand in-memory rows: column 0 is id, types cycle by i % 5, and the flags vary with the
// column index.
ColumnRows ThousandColumns()
{
    static const char* const types[] = {"VARCHAR2", "NUMBER", "DATE", "CHAR", "CLOB"};
    ColumnRows rows;
    for (int i = 0; i < 1000; ++i) {
        ColumnConfig row;
        row.TableName = QStringLiteral("T_BENCH");
        row.FieldName = i == 0 ? QStringLiteral("id") : QStringLiteral("column_%1").arg(i);
        row.FieldType = QString::fromLatin1(types[i % 5]);
        row.Field = true;
        row.Title = QStringLiteral("字段%1").arg(i);
        row.Import = row.Export = row.Search = row.Edit_Out = i != 0;
        row.List_Out = i % 3 != 0;
        row.List_FixOut = i % 50 == 1;
        row.Validate_NotNull = i % 2 == 0;
        // Columns 0, 7, 14 and every seventh one after get -1 instead of 100.
        row.Validate_Length = i % 7 == 0 ? -1 : 100;
        row.Validate_Email = i % 11 == 0;
        row.Validate_NotRepeat = i == 5;
        rows << row;
    }
    return rows;
}

void Measure(const char* label, const QString& mode, bool velmora, int runs)
{
    ColumnRows rows = ThousandColumns();
    GenerationSettings settings;
    settings.FEditType = mode;
    settings.FEditUser = QStringLiteral("bench");
    settings.FEditTable = QStringLiteral("T_BENCH");
    settings.FEditClassName = QStringLiteral("Bench");
    settings.FPackage = QStringLiteral("com.acme.bench");
    KeyState key;
    // The key state is derived from the rows before the context is built around it.
    DeriveKeyState(rows, key);
    RunState run;
    CodePanes panes;
    GeneratorContext ctx(rows, settings, key, run, panes);
    ctx.Velmora = velmora;

    RunGeneration(ctx); // warm-up: templates parsed and cached
    std::vector<double> ms, cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        // The CPU reading is taken before the timer starts and again after elapsed is read, so the
        // CPU figure also includes the timer calls.
        const double cpuStart = ThreadCpuMs();
        timer.start();
        RunGeneration(ctx);
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(ThreadCpuMs() - cpuStart);
    }
    std::sort(cpu.begin(), cpu.end());
    // CPU time per step, the median of ten more runs
    std::vector<std::vector<double>> perStep(size_t(RunStepCount()));
    for (int i = 0; i < 10; ++i) {
        double last = ThreadCpuMs();
        // The callback gets step numbers from 1; last is read before the call, so step 1's figure
        // also covers the run's work before its first report.
        RunGeneration(ctx, SystemClock, {{}, [&](int step) {
                                             const double now = ThreadCpuMs();
                                             perStep[size_t(step - 1)].push_back(now - last);
                                             last = now;
                                         }});
    }
    QList<double> steps;
    for (auto& v : perStep) {
        std::sort(v.begin(), v.end());
        // Upper median per step, or 0 for a step that never reported.
        steps << (v.empty() ? 0.0 : v[v.size() / 2]);
    }
    // Sorted wall times: for 200 runs the median is index 100, front is the minimum and back the
    // maximum.
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms)
        sum += v;
    qsizetype chars = 0;
    for (const PaneInfo& info : AllPanes())
        chars += (panes.*info.pane).Text().size();
    std::printf("%-22s runs %4d  mean %7.3f ms  median %7.3f ms  min %7.3f ms  max %7.3f ms  (%lld characters)\n",
                label, runs, sum / runs, ms[ms.size() / 2], ms.front(), ms.back(), (long long)chars);
    std::printf("%-22s cpu  median %7.3f ms  min %7.3f ms\n", "", cpu[cpu.size() / 2], cpu.front());
    std::printf("    cpu per step 1-%d (ms):", RunStepCount());
    for (double v : steps)
        std::printf(" %.2f", v);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // 200 runs by default, and never fewer than one.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    std::printf("generation run, 1000 columns (goal: master median at most 4 ms)\n");
    // Each Measure builds its own rows, settings and panes, so the three results share no state.
    Measure("master", kMasterMode, false, runs);
    Measure("master, Velmora", kMasterMode, true, runs);
    Measure("detail", kDetailMode, false, runs);
    return 0;
}
