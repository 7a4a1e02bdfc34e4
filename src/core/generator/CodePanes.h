#pragma once
// The code panes of a generator window, each described once. A row of
// AllPanes() says everything the program knows about one pane: its text in
// a run (a member of CodePanes), its component name, its tab and captions,
// how it is highlighted, the run step and generators that write it, the file
// it becomes and whether it goes into the project. The run's steps
// (StepsForMode), the window's tabs (TFm_Code), the project writer, the
// export and the command line's files all read this table; a new pane is a
// member of CodePanes, a row here and its generator.

#include "core/generator/PaneText.h"

#include <QList>
#include <QString>

#include <span>

struct GeneratorContext;
// A generator: fills its pane(s) of ctx.Panes from the rows (see Generator.h).
using GeneratorFn = void (*)(GeneratorContext& ctx, const QString& className);

// The texts of a run, one per pane.
struct CodePanes {
    PaneText EntityMemo;
    PaneText DaoMemo;
    PaneText ServiceMemo;
    PaneText ServiceImplMemo;
    PaneText ActionMemo;
    PaneText SpringMemo;
    PaneText StrutsMemo;
    PaneText MyBatisMemo;
    PaneText ListMemo;
    PaneText EditMemo;
    PaneText BootstrapMemo;
};

// How a pane's text is highlighted.
enum class PaneSyntax { Java, Xml, Jsp };

// What file a pane's text is: where the project writer puts it and how an
// export names it.
enum class PaneFileKind {
    JavaUnit, // a Java compilation unit: placed by its package, named after its public type
    Mapper,   // a MyBatis mapper: placed and named by its namespace
    Plain,    // a configuration file or page: exported under its file name, never written into the project
};

// In which modes the project writer writes a pane into the storage directory.
enum class ProjectModes { None, MasterOnly, MasterAndDetail };

struct NamedGenerator {
    const char* name = nullptr; // e.g. "BuildEntity"; null: none
    GeneratorFn fn = nullptr;
};

struct PaneInfo {
    PaneText CodePanes::*pane;
    const char* objectName; // the pane's component name, e.g. "EntityMemo"
    // The caption of its tab, spacing included; consecutive panes with the
    // same tab share it, one above the other.
    const char* tab;
    const char* caption; // the pane's own name, what a screen reader says
    const char* label;   // the name messages give it
    PaneSyntax syntax;
    int step; // the numbered run step that writes it
    // The generators of the step that write it, in the master ("0") and
    // detail ("1") modes; none for a pane written by the generator of the
    // pane before it in the same step.
    NamedGenerator master;
    NamedGenerator detail;
    const char* fileName; // the command line's file, and an export's plain name
    PaneFileKind kind;
    ProjectModes project;
};

// Every pane, in the order of the window's tabs and the command line's files.
std::span<const PaneInfo> AllPanes();
// The pane of that component name; null when there is none.
const PaneInfo* FindPane(QStringView objectName);

// The number of the last run step.
int RunStepCount();

// The panes a numbered step writes, the same in both modes (step 3 the two
// service panes, the last step the edit and form pages); empty outside
// 1..RunStepCount(). A window shows them as each step is done.
QList<const PaneInfo*> PanesOfStep(int step);

// The panes that hold whole files in a mode ("0" master: entity, DAO,
// service, service implementation, action, mapper; "1" detail: entity, DAO,
// mapper), in table order; empty for any other mode.
QList<const PaneInfo*> ProjectPanes(const QString& mode);
