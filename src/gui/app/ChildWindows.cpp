/*
 * Returns the three features in opener order and hands factory registration for their windows to
 * the main window.
 */
#include "ChildWindows.h"

#include "TFm_Main.h"
#include "gui/generator/CodeFeature.h"
#include "gui/loadtest/TesterFeature.h"
#include "gui/menu/MenuFeature.h"

QList<Feature> AllFeatures()
{
    return {CodeFeature(), MenuFeature(), TesterFeature()};
}

void RegisterChildWindows(TFm_Main* main)
{
    main->RegisterFeatureWindows();
}
