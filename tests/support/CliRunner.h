#pragma once
// Runs build/quorvane-cli as a user would and captures what it prints.
// Header-only: QUORVANE_BINARY_DIR is defined by each test executable.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

struct CliRun {
    int code;
    QString out;
    QString err;
};

inline CliRun RunCli(const QStringList& args, int timeoutMs = 60000)
{
    QProcess p;
    p.start(QStringLiteral(QUORVANE_BINARY_DIR "/quorvane-cli"), args);
    EXPECT_TRUE(p.waitForFinished(timeoutMs)) << "quorvane-cli did not finish";
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
