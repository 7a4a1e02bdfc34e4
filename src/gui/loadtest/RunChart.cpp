#include "RunChart.h"

#include "core/loadtest/RunStats.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPen>
#include <QTabBar>
#include <QValueAxis>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr int kHistogramBins = 12;

QString TimeLabel(double seconds)
{
    return ElapsedText(std::chrono::microseconds(std::llround(seconds * 1e6)));
}

// Empties a category axis (its labels and their positions).
void ClearLabels(QCategoryAxis* axis)
{
    for (const QString& label : axis->categoriesLabels())
        axis->remove(label);
}

QChartView* ViewOf(QChart* chart, QWidget* parent)
{
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    // Room for the axes and a few bars; at 768 pixels high the figures and
    // an error breakdown above it leave no more.
    view->setMinimumHeight(150);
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
    liveX_ = new QCategoryAxis(live_);
    liveX_->setTitleText(QStringLiteral("时间"));
    liveX_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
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
    // The bars stand at 0, 1, 2, ...; bin i runs from i - 0.5 to i + 0.5, and
    // the labels name the times at the edges between bars.
    binAxis_ = new QCategoryAxis(histogram_);
    binAxis_->setTitleText(QStringLiteral("耗时"));
    binAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    countAxis_ = new QValueAxis(histogram_);
    countAxis_->setLabelFormat(QStringLiteral("%d"));
    histogram_->addAxis(binAxis_, Qt::AlignBottom);
    histogram_->addAxis(countAxis_, Qt::AlignLeft);
    bars_->attachAxis(binAxis_);
    bars_->attachAxis(countAxis_);
    histogram_->legend()->hide();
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
    setLiveTimeLabels(0);
    setCountAxis(liveY_, 0);
    maxY_ = 0;
    samples_ = 0;
    bars_->clear();
    ClearLabels(binAxis_);
    binAxis_->setRange(-0.5, 0.5);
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

int RunChart::TimeLabelsThatFit() const
{
    // The plot area once laid out, else the chart's width less the count axis.
    const QRectF plot = live_->plotArea();
    const double width = plot.width() > 0 ? plot.width() : std::max(0, this->width() - 60);
    const QFontMetrics metrics(liveX_->labelsFont());
    // A label and a third of its width between two of them.
    const int label = metrics.horizontalAdvance(TimeLabel(0)) * 4 / 3;
    return std::max(2, int(width / std::max(1, label)));
}

void RunChart::setLiveTimeLabels(double seconds)
{
    const double end = seconds > 0 ? seconds : 1;
    // A label closer to the end than half a label's room would be cut.
    const int fit = TimeLabelsThatFit();
    QStringList labels;
    std::vector<double> at;
    for (const double tick : TimeAxisTicks(end, fit)) {
        if (tick == 0 || end - tick >= end / (2.0 * fit)) {
            labels << TimeLabel(tick);
            at.push_back(tick);
        }
    }
    liveX_->setRange(0, end);
    // Every sample moves the end; the labels change far less often, and
    // replacing them lays the chart out anew.
    if (labels == liveX_->categoriesLabels())
        return;
    ClearLabels(liveX_);
    liveX_->setStartValue(0);
    for (std::size_t i = 0; i < at.size(); ++i)
        liveX_->append(labels[qsizetype(i)], at[i]);
}

void RunChart::AddSample(const TRunSample& sample)
{
    const double failed = double(std::max<std::int64_t>(0, sample.Completed - sample.Succeeded));
    completed_->append(sample.AtSeconds, failed);
    succeeded_->append(sample.AtSeconds, double(sample.Succeeded));
    ++samples_;
    // The time axis ends at the latest sample: a short run fills the chart.
    if (sample.AtSeconds > 0)
        setLiveTimeLabels(sample.AtSeconds);
    const double top = std::max(failed, double(sample.Succeeded));
    if (top > maxY_) {
        maxY_ = top;
        setCountAxis(liveY_, maxY_);
    }
}

void RunChart::ShowHistogram(const std::vector<std::int64_t>& latenciesMicros)
{
    bars_->clear();
    ClearLabels(binAxis_);
    histogramTotal_ = 0;
    const std::vector<THistogramBin> bins = RoundLatencyHistogram(latenciesMicros, kHistogramBins);
    if (bins.empty())
        return;
    auto* set = new QBarSet(QStringLiteral("请求数"));
    int most = 0;
    for (const THistogramBin& b : bins) {
        *set << b.Count;
        most = std::max(most, b.Count);
        histogramTotal_ += b.Count;
    }
    bars_->append(set);
    // Every edge is a round time; every k-th one is labelled, as many as fit.
    const int edges = int(bins.size()) + 1;
    const int every = (edges + TimeLabelsThatFit() - 1) / TimeLabelsThatFit();
    // A label on either end of the axis would reach out of the chart, which
    // leaves it out or cuts it: the title names where the first bar starts,
    // and the last edge is labelled only when it is the one label (one bar,
    // with an empty bin's room after it).
    std::vector<int> labelled;
    for (int e = every; e < edges - 1; e += every)
        labelled.push_back(e);
    if (labelled.empty())
        labelled.push_back(1);
    const double right = double(bins.size()) - 0.5 + (labelled.back() == edges - 1 ? 1 : 0);
    binAxis_->setRange(-0.5, right);
    binAxis_->setStartValue(-0.5);
    const double firstMs = bins.front().FromMs;
    binAxis_->setTitleText(firstMs > 0 ? QStringLiteral("耗时 (自 %1 起)").arg(TimeLabel(firstMs / 1000.0))
                                       : QStringLiteral("耗时"));
    for (const int e : labelled) {
        const double ms = e < int(bins.size()) ? bins[std::size_t(e)].FromMs : bins.back().ToMs;
        binAxis_->append(TimeLabel(ms / 1000.0), double(e) - 0.5);
    }
    setCountAxis(countAxis_, most);
    if (!userPicked_)
        setCurrentIndex(1);
}
