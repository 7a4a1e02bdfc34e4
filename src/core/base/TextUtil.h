#pragma once
// Small text helpers used across the program.

#include <QString>

// Removes blanks and control characters (code 32 or less) from both ends.
QString TrimControl(const QString& text);

// A text from outside (a server's status line, a child program's output) as
// it may be shown on a terminal or stored: every control character (C0, DEL,
// C1) written as an escape -- \t, \n, \r, else \xHH -- so that no escape
// sequence reaches a terminal and no line break splits a line. Other
// characters stay as they are.
QString EscapeControls(const QString& text);
