#include "RunChart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPen>
#include <QTabBar>
#include <QValueAxis>

#include <algorithm>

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
    // Successes and failures of each interval: two lines that only meet
    // where both counts are equal, drawn apart by colour and dash.
    succeeded_ = new QLineSeries(live_);
    succeeded_->setName(QStringLiteral("成功/0.5秒"));
    succeeded_->setPen(QPen(QColor(0x10, 0x7c, 0x10), 2));
    completed_ = new QLineSeries(live_);
    completed_->setName(QStringLiteral("失败/0.5秒"));
    completed_->setPen(QPen(QColor(0xc5, 0x0f, 0x1f), 2, Qt::DashLine));
    live_->addSeries(succeeded_);
    live_->addSeries(completed_);
    liveX_ = new QValueAxis(live_);
    liveX_->setTitleText(QStringLiteral("秒"));
    liveX_->setLabelFormat(QStringLiteral("%.1f"));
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

    // A tab the user picked during a run stays when the run ends.
    connect(tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            userPicked_ = true;
    });
    StartRun();
}

void RunChart::StartRun()
{
    completed_->clear();
    succeeded_->clear();
    completed_->append(0, 0);
    succeeded_->append(0, 0);
    liveX_->setRange(0, 1);
    liveX_->setLabelFormat(QStringLiteral("%.1f"));
    setCountAxis(liveY_, 0);
    maxY_ = 0;
    samples_ = 0;
    bars_->clear();
    binAxis_->clear();
    setCountAxis(countAxis_, 0);
    histogramTotal_ = 0;
    userPicked_ = false;
    setCurrentIndex(0);
}

void RunChart::setCountAxis(QValueAxis* axis, double value)
{
    const TNiceAxis nice = NiceCountAxis(value);
    axis->setRange(0, nice.Max);
    axis->setTickCount(nice.TickCount);
}

void RunChart::AddSample(const TRunSample& sample)
{
    const double failed = double(std::max<std::int64_t>(0, sample.Completed - sample.Succeeded));
    completed_->append(sample.AtSeconds, failed);
    succeeded_->append(sample.AtSeconds, double(sample.Succeeded));
    ++samples_;
    // The time axis ends at the latest sample: a short run fills the chart.
    if (sample.AtSeconds > 0) {
        liveX_->setRange(0, sample.AtSeconds);
        liveX_->setLabelFormat(sample.AtSeconds < 10 ? QStringLiteral("%.1f") : QStringLiteral("%.0f"));
    }
    const double top = std::max(failed, double(sample.Succeeded));
    if (top > maxY_) {
        maxY_ = top;
        setCountAxis(liveY_, maxY_);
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
    setCountAxis(countAxis_, most);
    if (!userPicked_)
        setCurrentIndex(1);
}
