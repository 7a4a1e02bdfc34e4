#pragma once
// The charts of the 性能监控 panel: during a run, the successes and the
// failures of each 500 ms display interval (tab 实时曲线); after it, how
// the elapsed times spread (tab 耗时分布, shown unless the user picked a tab
// during the run).

#include "core/loadtest/RunFigures.h"

#include <QTabWidget>

#include <vector>

class QBarSeries;
class QBarCategoryAxis;
class QChart;
class QLineSeries;
class QValueAxis;

class RunChart : public QTabWidget {
    Q_OBJECT
public:
    explicit RunChart(QWidget* parent = nullptr);

    // A new run: empties both charts and shows the live one.
    void StartRun();
    // One display interval of the live run.
    void AddSample(const TRunSample& sample);
    // The run is over: the histogram of its elapsed times is shown.
    void ShowHistogram(const std::vector<std::int64_t>& latenciesMicros);

    int SampleCount() const { return samples_; }
    // The live chart's axes: time (s) and count, and the histogram's count axis.
    QValueAxis* LiveTimeAxis() const { return liveX_; }
    QValueAxis* LiveCountAxis() const { return liveY_; }
    QValueAxis* HistogramCountAxis() const { return countAxis_; }
    int HistogramTotal() const { return histogramTotal_; }

private:
    QChart* live_ = nullptr;
    QLineSeries* completed_ = nullptr;
    QLineSeries* succeeded_ = nullptr;
    QValueAxis* liveX_ = nullptr;
    QValueAxis* liveY_ = nullptr;
    QChart* histogram_ = nullptr;
    QBarSeries* bars_ = nullptr;
    QBarCategoryAxis* binAxis_ = nullptr;
    QValueAxis* countAxis_ = nullptr;
    void setCountAxis(QValueAxis* axis, double value);

    double maxY_ = 0;
    bool userPicked_ = false;
    int samples_ = 0;
    int histogramTotal_ = 0;
};
