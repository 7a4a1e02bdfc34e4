// What a replacement template folder with one huge entity.tmpl costs before
// the run refuses it: wall time and peak memory of LoadTemplateSet.
//
//   bench_template_limits [MB]     (default 600)
//
// The file is a valid entity.tmpl padded with comment lines before its first
// block, written to a temporary folder first (not timed).

#include "BenchSupport.h"
#include "core/base/AppError.h"
#include "core/generator/TemplateStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 mb = argc > 1 ? QByteArray(argv[1]).toLongLong() : 600;
    QTemporaryDir dir;
    {
        QFile f(dir.filePath("entity.tmpl"));
        if (!f.open(QIODevice::WriteOnly))
            return 1;
        const QByteArray line(79, '#');
        const QByteArray chunk = (line + '\n').repeated(13107); // about 1 MB
        for (qint64 i = 0; i < mb; ++i)
            f.write(chunk);
        f.write(BuiltInTemplateBytes("entity.tmpl"));
    }
    const long rssBefore = PeakRssKb();
    QElapsedTimer timer;
    timer.start();
    QString outcome = "accepted";
    try {
        LoadTemplateSet(dir.path());
    } catch (const AppError& e) {
        outcome = e.message();
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("entity.tmpl of %lld MB: %.1f ms, peak RSS %ld MB (before the load %ld MB)\n%s\n", mb, ms,
                PeakRssKb() / 1024, rssBefore / 1024, outcome.toUtf8().constData());
    return 0;
}
