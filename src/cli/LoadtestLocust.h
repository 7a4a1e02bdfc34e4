#pragma once
// The Locust side of `quorvane-cli loadtest`: --locust-export FILE.py writes
// the plan's locustfile; --locust-workers N runs it on a master and N local
// workers and prints the same summary as a local run.

#include "CliSupport.h"
#include "core/loadtest/LoadTestPlan.h"

// Runs the Locust part of a loadtest command whose plan, thread count, URL
// and CSV path have been checked; returns the exit code.
int LoadtestOnLocust(const CliArgs& cli, const TLoadTestPlan& plan, int users, const QString& planName);

// The plan saved in the tester window under `name` (URL, parameters and
// auto-increment parameter) from the local store at `storePath`, opened
// read-only; `plan.SuccessText` is kept. On failure returns false with the
// message in `error`.
bool LoadStoredPlan(const QString& storePath, const QString& name, TLoadTestPlan& plan, QString& error);
