#pragma once
// Small text helpers used across the program.

#include <QString>

// Removes blanks and control characters (code 32 or less) from both ends.
QString TrimControl(const QString& text);
