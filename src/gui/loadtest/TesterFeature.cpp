/*
 * Registers the tester with the main window. The feature allows at most one window. Its publisher
 * slot is made once and shared by the install and window-making lambdas.
 */
#include "TesterFeature.h"

#include "RunStatsPublisher.h"
#include "TFm_Test.h"
#include "TesterBar.h"
#include "TesterCommands.h"

#include <QPointer>

#include <memory>

Feature TesterFeature()
{
    // Made when the main window is built; the windows made later run on it.
    auto runs = std::make_shared<QPointer<RunStatsPublisher>>();
    Feature f;
    f.classId = QStringLiteral("TFm_Test");
    f.opener = TesterCommands::Open;
    f.context = FeatureContext{QStringLiteral("Test Selection"), QColor(0xb0, 0x8a, 0xdc),
                               [](Ribbon* ribbon, int context) { return new TesterBar(ribbon, context); }};
    // The publisher is a child of the feature parent, so the QPointer turns null when it is
    // destroyed.
    f.install = [runs](FeatureHost& host, ContextBar*) { *runs = new RunStatsPublisher(host.FeatureParent()); };
    // Before install, or after the publisher is gone, this passes null and the window keeps
    // statistics of its own.
    f.makeWindow = [runs](ChildHost* host) { return new TFm_Test(host, runs->data()); };
    f.count = ChildCount::AtMostOne;
    return f;
}
