#pragma once
// Tab in a grid moves from cell to cell, left to right and then to the next
// row; from the last cell Tab, and from the first cell Shift+Tab, go on to
// the next (previous) control of the window instead of starting over at the
// grid's other end, so that a grid never keeps the keyboard to itself.
// Ctrl+Tab leaves a grid from any cell (the main window's key).

class QAbstractItemView;

void LetTabLeaveGridAtItsEnds(QAbstractItemView* grid);
