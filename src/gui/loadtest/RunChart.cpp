#include "RunChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>

namespace {

constexpr int kHistogramBins = 12;

QChartView* ViewOf(QChart* chart, QWidget* parent)
{
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumHeight(230);
    return view;
}

} // namespace

RunChart::RunChart(QWidget* parent) : QTabWidget(parent)
{
    setObjectName(QStringLiteral("RunChart"));

    live_ = new QChart();
    completed_ = new QLineSeries(live_);
    completed_->setName(QStringLiteral("完成请求/0.5秒"));
    succeeded_ = new QLineSeries(live_);
    succeeded_->setName(QStringLiteral("成功/0.5秒"));
    live_->addSeries(completed_);
    live_->addSeries(succeeded_);
    liveX_ = new QValueAxis(live_);
    liveX_->setTitleText(QStringLiteral("秒"));
    liveX_->setLabelFormat(QStringLiteral("%.0f"));
    liveX_->setTickCount(6);
    liveY_ = new QValueAxis(live_);
    liveY_->setLabelFormat(QStringLiteral("%d"));
    live_->addAxis(liveX_, Qt::AlignBottom);
    live_->addAxis(liveY_, Qt::AlignLeft);
    for (QLineSeries* s : {completed_, succeeded_}) {
        s->attachAxis(liveX_);
        s->attachAxis(liveY_);
    }
    addTab(ViewOf(live_, this), QStringLiteral("实时曲线"));

    histogram_ = new QChart();
    bars_ = new QBarSeries(histogram_);
    histogram_->addSeries(bars_);
    binAxis_ = new QBarCategoryAxis(histogram_);
    binAxis_->setTitleText(QStringLiteral("耗时 (ms)"));
    countAxis_ = new QValueAxis(histogram_);
    countAxis_->setLabelFormat(QStringLiteral("%d"));
    histogram_->addAxis(binAxis_, Qt::AlignBottom);
    histogram_->addAxis(countAxis_, Qt::AlignLeft);
    bars_->attachAxis(binAxis_);
    bars_->attachAxis(countAxis_);
    histogram_->legend()->hide();
    QFont small = binAxis_->labelsFont();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    binAxis_->setLabelsFont(small);
    addTab(ViewOf(histogram_, this), QStringLiteral("耗时分布"));

    StartRun();
}

void RunChart::StartRun()
{
    completed_->clear();
    succeeded_->clear();
    completed_->append(0, 0);
    succeeded_->append(0, 0);
    liveX_->setRange(0, 5);
    liveY_->setRange(0, 10);
    maxY_ = 10;
    samples_ = 0;
    bars_->clear();
    binAxis_->clear();
    countAxis_->setRange(0, 10);
    histogramTotal_ = 0;
    setCurrentIndex(0);
}

void RunChart::AddSample(const TRunSample& sample)
{
    completed_->append(sample.AtSeconds, double(sample.Completed));
    succeeded_->append(sample.AtSeconds, double(sample.Succeeded));
    ++samples_;
    if (sample.AtSeconds > liveX_->max())
        liveX_->setMax(sample.AtSeconds * 1.25);
    if (double(sample.Completed) > maxY_) {
        maxY_ = double(sample.Completed) * 1.2;
        liveY_->setMax(maxY_);
    }
}

void RunChart::ShowHistogram(const std::vector<std::int64_t>& latenciesMicros)
{
    bars_->clear();
    binAxis_->clear();
    histogramTotal_ = 0;
    const std::vector<THistogramBin> bins = LatencyHistogram(latenciesMicros, kHistogramBins);
    if (bins.empty())
        return;
    auto* set = new QBarSet(QStringLiteral("请求数"));
    QStringList labels;
    int most = 0;
    // Twelve bars share the chart's width: bounds of five digits and more
    // would be elided, so long runs are labelled in seconds.
    const bool inSeconds = bins.back().ToMs >= 10000;
    binAxis_->setTitleText(inSeconds ? QStringLiteral("耗时 (秒)") : QStringLiteral("耗时 (ms)"));
    for (const THistogramBin& b : bins) {
        *set << b.Count;
        labels << (inSeconds ? QString::number(b.ToMs / 1000.0, 'f', 1)
                             : QString::number(b.ToMs, 'f', b.ToMs < 10 ? 1 : 0));
        most = std::max(most, b.Count);
        histogramTotal_ += b.Count;
    }
    bars_->append(set);
    binAxis_->append(labels);
    countAxis_->setRange(0, std::max(1, int(most * 1.1) + 1));
    setCurrentIndex(1);
}
