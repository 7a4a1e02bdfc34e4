#pragma once
// The tester as a feature of the main window (Feature.h). The feature keeps
// the run statistics of the main window and publishes them every 500 ms
// (RunStatsPublisher, a child of the main window).

#include "gui/shell/Feature.h"

Feature TesterFeature();
