// The benchmark program: the history file library's exports and, when the editor is built, its
// document, its disk walk, the summaries of found files, CSV import and export and the undo of
// the list's changes, the main window's list, Accept and the timeline on the offscreen platform.
#include "bench_support.h"

#include <benchmark/benchmark.h>

#ifdef ANNALEX_BENCH_EDITOR
#include <QApplication>
#include <QLocale>
#endif

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerLibraryBenchmarks();
#ifdef ANNALEX_BENCH_EDITOR
    // The main window's benchmarks show it off screen unless another platform is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Dates and text order as an English-speaking user in the United States has them.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    registerDocumentBenchmarks();
    registerFolderWalkBenchmarks();
    registerFoundFilesBenchmarks();
    registerCsvBenchmarks();
    registerListUndoBenchmarks();
    registerFilterBenchmarks();
    registerHeadingClickBenchmarks();
    registerTimelineBenchmarks();
    registerAcceptBenchmarks();
    registerWindowActionBenchmarks();
#endif
    benchmark::RunSpecifiedBenchmarks();
    printTargetRatios();
    benchmark::Shutdown();
    return 0;
}
