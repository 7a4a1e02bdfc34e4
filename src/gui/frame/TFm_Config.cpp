/*
 * Builds the data-source dialog on top of the base dialog, fills its five fields from the stored
 * connection settings and, on OK, writes them back and connects through CallStartConnection. The
 * constructor places every widget at fixed pixel positions and then runs FormCreate inside
 * MessageBoxes::Guard, so a load error is shown instead of escaping the constructor.
 * ButtonEnterClick saves before it connects, so the settings file holds the values of the latest
 * attempt. On the demo target a failed attempt puts the earlier settings back and reconnects the
 * demo. Focus moves follow TabOrder, and FormKeyDown keeps the arrow keys from stepping the port.
 */
#include "TFm_Config.h"

#include "MessageBoxes.h"
#include "Pictures.h"
#include "TFm_Wait.h"
#include "TargetConnection.h"
#include "core/base/SettingsFile.h"
#include "core/db/OracleBridgeDriver.h"
#include "core/frame/ConnectionSettings.h"
#include "core/frame/DataModule.h"
#include "core/frame/DemoMode.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <optional>

// ButtonEnterClick compares the window title with this text, and shows the wait window on OK only
// when the caption was set to it.
const QString TFm_Config::LoginCaption = QStringLiteral("登录");

namespace {
// Labels are right-aligned against their field and let the gradient of Image2 show through behind
// them.
QLabel* fieldLabel(const QString& text, QWidget* parent, QRect geometry)
{
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}
} // namespace

TFm_Config::TFm_Config(QWidget* parent) : TFm_ClassBox(parent)
{
    setObjectName(QStringLiteral("Fm_Config"));
    setWindowTitle(QStringLiteral("数据源配置"));
    LabelCaption->setText(QStringLiteral("数据源配置"));
    // The geometry below is computed from this fixed size.
    setFixedSize(450, 270);
    Image1->hide();

    OracleImage = new QLabel(TopPanel);
    OracleImage->setObjectName(QStringLiteral("OracleImage"));
    OracleImage->setPixmap(Pictures::DatabaseImage(QSize(75, 64)));
    // With the fixed width of 450, x is 450 - 85 = 365, which keeps the picture 10 pixels from the
    // header's right edge.
    OracleImage->setGeometry(width() - 85, 0, 75, 64);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setScaledContents(true);
    // The band spans from below the header (66) to above the button area (47), so it is 270 - 66 -
    // 47 = 157 pixels high; lower() keeps it under every other child, whatever the creation order.
    Image2->setGeometry(0, 66, width(), height() - 66 - 47);
    Image2->setPixmap(Pictures::Background(Image2->size(), QColor(0xf7, 0xfa, 0xfe), QColor(0xe3, 0xec, 0xf7)));
    Image2->lower();

    QLabel* ipLabel = fieldLabel(QStringLiteral("服务器地址:"), this, QRect(20, 86, 90, 24));
    EditIP = new QLineEdit(this);
    EditIP->setObjectName(QStringLiteral("EditIP"));
    EditIP->setGeometry(115, 86, 180, 24);

    QLabel* portLabel = fieldLabel(QStringLiteral("端口:"), this, QRect(295, 86, 45, 24));
    EditPort = new QSpinBox(this);
    EditPort->setObjectName(QStringLiteral("EditPort"));
    // The full range of a TCP port. FormCreate keeps the initial value when the stored port is not
    // a number.
    EditPort->setRange(0, 65535);
    EditPort->setValue(1521);
    EditPort->setGeometry(345, 86, 80, 24);

    QLabel* userLabel = fieldLabel(QStringLiteral("帐号:"), this, QRect(20, 118, 90, 24));
    EditUser = new QLineEdit(this);
    EditUser->setObjectName(QStringLiteral("EditUser"));
    EditUser->setGeometry(115, 118, 310, 24);

    QLabel* passwordLabel = fieldLabel(QStringLiteral("密码:"), this, QRect(20, 150, 90, 24));
    EditPassword = new QLineEdit(this);
    EditPassword->setObjectName(QStringLiteral("EditPassword"));
    EditPassword->setEchoMode(QLineEdit::Password);
    EditPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    EditPassword->setGeometry(115, 150, 310, 24);

    QLabel* sidLabel = fieldLabel(QStringLiteral("实例:"), this, QRect(20, 182, 90, 24));
    EditSID = new QLineEdit(this);
    EditSID->setObjectName(QStringLiteral("EditSID"));
    EditSID->setGeometry(115, 182, 310, 24);

    // Each box is named by its label, for assistive tools as for the eye.
    ipLabel->setBuddy(EditIP);
    portLabel->setBuddy(EditPort);
    userLabel->setBuddy(EditUser);
    passwordLabel->setBuddy(EditPassword);
    sidLabel->setBuddy(EditSID);

    // OK, Cancel, then the fields.
    setTabOrder(ButtonEnter, ButtonCancel);
    // Kept in the same order as the list in TabOrder(), which the base dialog's focus moves go by.
    setTabOrder(ButtonCancel, EditIP);
    setTabOrder(EditIP, EditPort);
    setTabOrder(EditPort, EditUser);
    setTabOrder(EditUser, EditPassword);
    setTabOrder(EditPassword, EditSID);

    // Through the guard, a damaged stored password shows an error and leaves the fields filled so
    // far, instead of throwing out of the constructor.
    MessageBoxes::Guard([this] { FormCreate(); });
}

void TFm_Config::FormCreate()
{
    const ConnectionSettings settings = LoadConnectionSettings(SettingsFile());
    EditIP->setText(settings.IP);
    bool ok = false;
    // A stored port that is empty or not a number leaves the spin box unchanged. For example, "
    // 1600 " is trimmed and taken, while "abc" is ignored.
    const int port = settings.Port.trimmed().toInt(&ok);
    if (ok)
        EditPort->setValue(port);
    EditUser->setText(settings.User);
    EditPassword->setText(settings.Password()); // a damaged stored form leaves this and the instance empty
    EditSID->setText(settings.SID);
    // The Oracle helper starts while the user reads the dialog, so that OK
    // waits only for Oracle's own login.
    if (DBA)
        PrestartOracleHelper(DBA->TargetConnectOptions, settings.OracleClient);
}

void TFm_Config::ButtonEnterClick()
{
    // Blocks re-entry while an attempt runs: the button is disabled before connecting and enabled
    // again only at the end.
    if (!ButtonEnter->isEnabled())
        return;
    // On the demo database a failed attempt must not leave the program
    // without one: the demo's settings and connection come back.
    const bool wasDemo = IsDemoTarget();
    // Filled only on the demo target, with the settings as they were before this attempt; it stays
    // empty if loading them threw.
    std::optional<ConnectionSettings> before;
    bool connected = false;
    MessageBoxes::Guard([&] {
        if (windowTitle() == LoginCaption)
            TFm_Wait::Execute(QStringLiteral("正在验证身份,请稍后......."));
        const SettingsFile file;
        ConnectionSettings settings = LoadConnectionSettings(file); // keeps the file's cipher key
        if (wasDemo)
            before = settings;
        settings.IP = EditIP->text();
        settings.Port = EditPort->cleanText();
        settings.User = EditUser->text();
        settings.SetPassword(EditPassword->text());
        settings.SID = EditSID->text();
        // Saved before connecting, because ConnectErrorText reads the values of the attempt from
        // the file, not from the fields.
        SaveConnectionSettings(file, settings);
        ButtonEnter->setEnabled(false);
        // An exception anywhere inside the guard leaves connected false, so the dialog stays open.
        connected = CallStartConnection();
    });
    if (connected) {
        accept();
    } else if (wasDemo && !IsTargetConnected()) {
        MessageBoxes::Guard([&] {
            if (before)
                SaveConnectionSettings(SettingsFile(), *before);
            ConnectDemoTarget();
            emit TargetConnectionEvents().Reopened();
        });
    }
    // Reached on every path, also after accept(), so the next showing of the dialog starts with OK
    // enabled.
    ButtonEnter->setEnabled(true);
}

// Up and Down move the focus; in the port box they would also step the
// number, so there they only move the focus.
bool TFm_Config::FormKeyDown(QWidget* target, QKeyEvent* event)
{
    const bool consumed = TFm_ClassBox::FormKeyDown(target, event);
    const bool arrow = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down;
    // The spin box's own line edit is its child, so a key aimed at that inner editor counts as
    // well.
    return consumed || (arrow && (target == EditPort || target->parentWidget() == EditPort));
}

QList<QWidget*> TFm_Config::TabOrder() const
{
    // The same order that the constructor sets up with setTabOrder.
    return {ButtonEnter, ButtonCancel, EditIP, EditPort, EditUser, EditPassword, EditSID};
}
