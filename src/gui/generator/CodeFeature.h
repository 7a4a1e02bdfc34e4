#pragma once
// The generator windows as a feature of the main window (Feature.h).

#include "gui/shell/Feature.h"

Feature CodeFeature();
