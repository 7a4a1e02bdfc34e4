#pragma once
// The menu editor as a feature of the main window (Feature.h).

#include "gui/shell/Feature.h"

Feature MenuFeature();
