#pragma once
// The charts of the 性能监控 panel: during a run, the successes and the
// failures of each 500 ms display interval (tab 实时曲线); after it, how
// the elapsed times spread (tab 耗时分布, shown unless the user picked a tab
// during the run).

#include "core/loadtest/RunFigures.h"

#include <QTabWidget>

#include <vector>

class QBarSeries;
class QCategoryAxis;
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
    // The live chart's axes: time and count, and the histogram's axes.
    QCategoryAxis* LiveTimeAxis() const { return liveX_; }
    QValueAxis* LiveCountAxis() const { return liveY_; }
    QCategoryAxis* HistogramTimeAxis() const { return binAxis_; }
    QValueAxis* HistogramCountAxis() const { return countAxis_; }
    // How many labels of the elapsed time text fit side by side on a time axis.
    int TimeLabelsThatFit() const;
    int HistogramTotal() const { return histogramTotal_; }

private:
    QChart* live_ = nullptr;
    QLineSeries* completed_ = nullptr;
    QLineSeries* succeeded_ = nullptr;
    QCategoryAxis* liveX_ = nullptr;
    QValueAxis* liveY_ = nullptr;
    QChart* histogram_ = nullptr;
    QBarSeries* bars_ = nullptr;
    QCategoryAxis* binAxis_ = nullptr;
    QValueAxis* countAxis_ = nullptr;
    void setCountAxis(QValueAxis* axis, double value);
    void setLiveTimeLabels(double seconds);

    double maxY_ = 0;
    bool userPicked_ = false;
    int samples_ = 0;
    int histogramTotal_ = 0;
};
