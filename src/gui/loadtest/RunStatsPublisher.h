#pragma once
// The load test's run statistics of the desktop program, one set per main
// window, and the 500 ms timer that publishes a snapshot of them for the
// windows that show them (the tester's labels, the status bar). Made by the
// load-test feature when the main window is built, as its child; the
// engine's worker and log writer threads keep the statistics themselves
// alive until they are done.

#include "core/loadtest/RunStats.h"

#include <QObject>

#include <functional>
#include <memory>

class QTimer;

class RunStatsPublisher : public QObject {
    Q_OBJECT
public:
    explicit RunStatsPublisher(QObject* parent);
    ~RunStatsPublisher() override;

    // The publisher of the main window `main`, or null.
    static RunStatsPublisher* Of(const QObject* main);

    TRunStats& Stats() const { return *stats_; }
    std::shared_ptr<TRunStats> SharedStats() const { return stats_; }
    // Calls `show` with every published snapshot while `receiver` lives.
    QMetaObject::Connection OnPublished(QObject* receiver, std::function<void(const TRunStatsSnapshot&)> show);

    // Every 500 ms: publishes a snapshot (Published).
    void Publish();
    QTimer* Timer = nullptr;

signals:
    void Published(const TRunStatsSnapshot& stats);

private:
    std::shared_ptr<TRunStats> stats_;
};
