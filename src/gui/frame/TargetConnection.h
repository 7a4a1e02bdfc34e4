#pragma once
// How the windows reach the target Oracle connection of the data module.
//
// StartConnectionHook is what the data-source dialog's OK calls once the
// settings are written: by default the data module's StartConnection. Tests
// replace it to script the outcome without a server.

#include <QObject>

#include <functional>

using StartConnectionFn = std::function<bool()>;

// Tells the windows that hold data read from the target connection that it
// was reopened (CallStartConnection ran), whether or not it is open now.
class TargetConnectionSignals : public QObject {
    Q_OBJECT
signals:
    void Reopened();
};
TargetConnectionSignals& TargetConnectionEvents();

// The current hook; assign an empty function to restore the default.
StartConnectionFn& StartConnectionHook();
bool CallStartConnection();

// Whether the target connection is open. Tests may replace it as well.
using IsConnectedFn = std::function<bool()>;
IsConnectedFn& IsTargetConnectedHook();
bool IsTargetConnected();

// A failed connect's message ("连接失败.   原因: " and the driver's text)
// with the sentence that says what to check put before the driver's text
// (OracleConnectLead); other texts unchanged.
class QString;
QString ConnectErrorText(const QString& text);
void ShowConnectError(const QString& text, const QString& caption);

// Wires the data module's error and busy notifications to the message-box
// seam and the screen cursor (call once after the data module exists).
void WireDataModuleFeedback();
