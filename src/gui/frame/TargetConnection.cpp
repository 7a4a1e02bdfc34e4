#include "TargetConnection.h"

#include "MessageBoxes.h"
#include "ScreenCursor.h"
#include "core/frame/AppError.h"
#include "core/frame/DataModule.h"

#include <QString>

namespace {

bool defaultStartConnection()
{
    if (!DBA)
        throw AppError(QStringLiteral("数据模块尚未创建, 无法连接目标数据库."));
    return DBA->StartConnection();
}

bool defaultIsConnected()
{
    return DBA && DBA->UniConnection().isValid() && DBA->UniConnection().isOpen();
}

} // namespace

StartConnectionFn& StartConnectionHook()
{
    static StartConnectionFn hook;
    return hook;
}

TargetConnectionSignals& TargetConnectionEvents()
{
    static TargetConnectionSignals events;
    return events;
}

bool CallStartConnection()
{
    const StartConnectionFn& hook = StartConnectionHook();
    const bool connected = hook ? hook() : defaultStartConnection();
    emit TargetConnectionEvents().Reopened();
    return connected;
}

IsConnectedFn& IsTargetConnectedHook()
{
    static IsConnectedFn hook;
    return hook;
}

bool IsTargetConnected()
{
    const IsConnectedFn& hook = IsTargetConnectedHook();
    return hook ? hook() : defaultIsConnected();
}

void WireDataModuleFeedback()
{
    if (!DBA)
        return;
    DBA->OnConnectError = [](const QString& text, const QString& caption) { MessageBoxes::ShowError(text, caption); };
    DBA->OnBusy = [](bool busy) { ScreenCursor::Set(busy ? Qt::WaitCursor : Qt::ArrowCursor); };
}
