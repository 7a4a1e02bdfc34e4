#pragma once
// Runs build/quorvane-cli as a user would and captures what it prints.
// Header-only: QUORVANE_BINARY_DIR is defined by each test executable.

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

struct CliRun {
    int code;
    QString out;
    QString err;
};

// `prepare` may set up the process before it starts (e.g. a file-size limit).
inline CliRun RunCli(const QStringList& args, int timeoutMs = 60000, const std::function<void(QProcess&)>& prepare = {})
{
    QProcess p;
    if (prepare)
        prepare(p);
    p.start(QStringLiteral(QUORVANE_BINARY_DIR "/quorvane-cli"), args);
    EXPECT_TRUE(p.waitForFinished(timeoutMs)) << "quorvane-cli did not finish";
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
