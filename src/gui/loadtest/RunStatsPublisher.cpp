/*
 * Owns the shared run statistics and a 500 ms timer, started in the constructor, that emits a
 * snapshot on every tick. Displays subscribe through OnPublished, and Of finds the publisher among
 * a main object's children.
 */
#include "RunStatsPublisher.h"

#include <QTimer>

RunStatsPublisher::RunStatsPublisher(QObject* parent) : QObject(parent), stats_(std::make_shared<TRunStats>())
{
    setObjectName(QStringLiteral("RunStatsPublisher"));
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(500);
    connect(Timer, &QTimer::timeout, this, &RunStatsPublisher::Publish);
    Timer->start();
}

RunStatsPublisher::~RunStatsPublisher() = default;

RunStatsPublisher* RunStatsPublisher::Of(const QObject* main)
{
    // Only direct children are searched, and a null main gives null.
    return main ? main->findChild<RunStatsPublisher*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QMetaObject::Connection RunStatsPublisher::OnPublished(QObject* receiver,
                                                       std::function<void(const TRunStatsSnapshot&)> show)
{
    // With receiver as the context, the callback runs in the receiver's thread and is disconnected
    // when the receiver is destroyed.
    return connect(this, &RunStatsPublisher::Published, receiver, std::move(show));
}

void RunStatsPublisher::Publish()
{
    emit Published(stats_->Snapshot());
}
