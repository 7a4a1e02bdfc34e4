/*
 * Routes starting and checking the target connection through replaceable hooks, falling back to
 * the data module DBA when a hook is empty. Each CallStartConnection that returns emits Reopened,
 * whatever its result. Connection error texts get a lead built from the stored settings before
 * they are shown. WireDataModuleFeedback points the data module's callbacks at that display and at
 * the screen cursor.
 */
#include "TargetConnection.h"

#include "MessageBoxes.h"
#include "ScreenCursor.h"
#include "core/base/AppError.h"
#include "core/base/SettingsFile.h"
#include "core/db/OracleConnectHints.h"
#include "core/frame/ConnectionSettings.h"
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
    // A null DBA and an invalid or closed connection all count as not connected.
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
    // If the start throws, Reopened is not emitted and the exception reaches the caller.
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

QString ConnectErrorText(const QString& text)
{
    // What to check comes first, with the values the attempt used (those of
    // the settings file, which the data-source dialog writes before it
    // connects); the driver's own message follows whole.
    if (!text.startsWith(ConnectErrorPrefix))
        return text;
    const QString driver = text.mid(ConnectErrorPrefix.size());
    ConnectionSettings s;
    try {
        // A settings file that cannot be read leaves default-constructed settings, and the message
        // is still built from them.
        s = LoadConnectionSettings(SettingsFile());
    } catch (...) {
    }
    return ConnectErrorPrefix + OracleConnectLead(driver, s.IP, s.Port, s.SID, s.User) + u'\n' + driver;
}

void ShowConnectError(const QString& text, const QString& caption)
{
    MessageBoxes::ShowError(ConnectErrorText(text), caption);
}

void WireDataModuleFeedback()
{
    if (!DBA)
        return;
    DBA->OnConnectError = [](const QString& text, const QString& caption) { ShowConnectError(text, caption); };
    DBA->OnBusy = [](bool busy) { ScreenCursor::Set(busy ? Qt::WaitCursor : Qt::ArrowCursor); };
}
