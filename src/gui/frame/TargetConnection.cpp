#include "TargetConnection.h"

#include "frame/AppError.h"
#include "frame/DataModule.h"
#include "MessageBoxes.h"
#include "ScreenCursor.h"

#include <QString>

#include <concepts>

namespace {

// The data module grows its Oracle side separately; these templates compile
// against whichever members it has.
template <typename D>
bool startVia(D* d)
{
    if constexpr (requires { { d->StartConnection() } -> std::convertible_to<bool>; })
        return d && d->StartConnection();
    else
        throw AppError(QStringLiteral("目标数据库连接尚不可用."));
}

template <typename D>
void wireFeedback(D* d)
{
    if constexpr (requires { d->OnConnectError = [](const QString&, const QString&) {}; }) {
        d->OnConnectError = [](const QString& text, const QString& caption) {
            MessageBoxes::ShowError(text, caption);
        };
    }
    if constexpr (requires { d->OnBusy = [](bool) {}; })
        d->OnBusy = [](bool busy) { ScreenCursor::Set(busy ? Qt::WaitCursor : Qt::ArrowCursor); };
}

bool defaultStartConnection()
{
    return startVia(DBA);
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

bool CallStartConnection()
{
    const StartConnectionFn& hook = StartConnectionHook();
    return hook ? hook() : defaultStartConnection();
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
    if (DBA)
        wireFeedback(DBA);
}
