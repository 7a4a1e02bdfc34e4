#pragma once
// A test plan as a self-contained locustfile, so that a run too large for one
// machine goes to Locust's distributed engine (a master and any number of
// workers) with the meaning it has here: one Locust user is one request worker
// (the same body bytes, headers, numbering and outcomes), the run ends by
// itself once every user has posted, and the master prints our summary.
//
// The file needs Python 3 and Locust 2.12 or later, nothing else. Its own
// options: --quorvane-csv FILE (one row per request, the columns of RunCsv)
// and --quorvane-summary FILE (the figures as JSON, for quorvane-cli).

#include "LoadTestPlan.h"

#include <QByteArray>
#include <QString>

struct TLocustScriptOptions {
    int Users = 1;     // the planned number of users (Locust's -u)
    int SpawnRate = 0; // users started per second in the file's commands (Locust's -r); 0: Users
    QString PlanName;  // shown in the file's head comment
    QString FileName;  // the file's own name, for the commands in its head comment
};

// The locustfile text (UTF-8). Every value from the plan is written as an
// escaped Python literal; nothing from it becomes code. A URL that UrlProblem
// refuses (a NUL, a lone surrogate, no http/https) throws AppError with it.
QByteArray LocustScript(const TLoadTestPlan& plan, const TLocustScriptOptions& options);

// Writes LocustScript(plan, options) to `path` in one step (the file is
// replaced only when the whole text was written). Throws AppError naming the
// file and the reason.
void WriteLocustScript(const QString& path, const TLoadTestPlan& plan, const TLocustScriptOptions& options);

// The body a worker posts, split around its number: head + number + tail.
// Without an auto-increment parameter the body is `head` alone and `numbered`
// is false.
struct TBodyParts {
    QByteArray Head;
    QByteArray Tail;
    bool Numbered = false;
};
TBodyParts SplitBody(const TLoadTestPlan& plan);

// A Python text literal ("…", ASCII only: other characters as \uXXXX or
// \UXXXXXXXX escapes, the text as its UTF-8 gives it)
// and a bytes literal (b'…', \xNN for everything outside printable ASCII).
QByteArray PythonText(const QString& text);
QByteArray PythonBytes(const QByteArray& bytes);
