#pragma once
// Helpers for the window tests: a private application directory, scripted
// message boxes and a scripted target connection.

#include "core/base/AppPaths.h"
#include "gui/frame/MessageBoxes.h"
#include "gui/frame/TargetConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <functional>

// AppDir = a fresh temporary directory, AppName = "quorvane".
struct TempAppDir {
    QTemporaryDir dir;
    TempAppDir() { SetAppPaths(dir.path() + QLatin1Char('/'), QStringLiteral("quorvane")); }
    QString iniPath() const { return SettingsFilePath(); }
    bool iniExists() const { return QFile::exists(iniPath()); }
    QString iniText() const
    {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    void writeIni(const QByteArray& text) const
    {
        QFile f(iniPath());
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
};

// Records every message box; questions are answered from `answers` (OK when
// the list runs out). `onBox` runs inside the box, as a modal box would.
struct ScriptedBoxes {
    QList<MessageBoxes::Request> shown;
    QList<bool> answers;
    // Answers to questions with named choices (index, -1 for the way back);
    // when none is left, `answers` decides (true: the first choice).
    QList<int> choices;
    // Answers to questions that ask for a text (the suggested text when none is left).
    QStringList texts;
    std::function<void(const MessageBoxes::Request&)> onBox;
    MessageBoxes::Handler previous;

    ScriptedBoxes()
    {
        previous = MessageBoxes::SetHandler([this](const MessageBoxes::Request& r) {
            shown << r;
            if (onBox)
                onBox(r);
            if (r.asksText && !texts.isEmpty())
                r.answer = texts.takeFirst();
            if (!r.choices.isEmpty() && !choices.isEmpty()) {
                r.chosen = choices.takeFirst();
                return r.chosen >= 0;
            }
            return answers.isEmpty() ? true : answers.takeFirst();
        });
    }
    ~ScriptedBoxes() { MessageBoxes::SetHandler(std::move(previous)); }
    int count(MessageBoxes::Kind kind) const
    {
        int n = 0;
        for (const auto& r : shown)
            n += r.kind == kind;
        return n;
    }
};

// The target connection as the test wants it: `result` decides what
// StartConnection returns; `during` runs inside the attempt.
struct ScriptedConnection {
    bool result = false;
    bool connected = false;
    int attempts = 0;
    std::function<void()> during;

    ScriptedConnection()
    {
        StartConnectionHook() = [this] {
            ++attempts;
            connected = false;
            if (during)
                during();
            connected = result;
            return result;
        };
        IsTargetConnectedHook() = [this] { return connected; };
    }
    ~ScriptedConnection()
    {
        StartConnectionHook() = nullptr;
        IsTargetConnectedHook() = nullptr;
    }
};

// Runs pending events and the deferred deletes of windows that disposed of
// themselves on close.
inline void Settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}
