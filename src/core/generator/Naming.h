#pragma once
// Text helpers of the generators. Every case change touches only the ASCII
// letters A-Z and a-z; other characters (Chinese titles included) stay as they are.

#include "core/base/TextUtil.h"

#include <QString>

QString AsciiUpper(const QString& text);
QString AsciiLower(const QString& text);
// First character upper-/lower-cased (ASCII only), the rest unchanged; "" stays "".
QString UpperFirst(const QString& text);
QString LowerFirst(const QString& text);
