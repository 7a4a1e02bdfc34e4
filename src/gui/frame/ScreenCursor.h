#pragma once
// The program-wide cursor as one value: the default arrow, or a shape that
// overrides every window's own cursor (the busy hourglass during blocking work).
//
// Qt keeps override cursors on a stack; this keeps at most one entry on it,
// so setting the cursor back to the arrow always clears it completely.

#include <Qt>

namespace ScreenCursor {

Qt::CursorShape Get();
void Set(Qt::CursorShape shape);

} // namespace ScreenCursor
