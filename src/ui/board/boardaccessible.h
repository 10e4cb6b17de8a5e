#pragma once
// The board's squares as a screen reader sees them: 64 children of the
// client area, standing where the board's one widget stands among its
// children, each named by its place and what stands on it (BoardSpeaker
// sets the names), in the role a plain widget has. The squares are no
// widgets, so Qt would show the board widget instead; the client area is
// given an interface of its own that shows the squares in its place.

#include <QString>

class BoardView;
class QAccessibleInterface;
class QWidget;

namespace boardaccessible {

// Makes `client`'s interface show `view`'s squares where its widget is.
void showSquaresIn(QWidget* client, BoardView& view);
// The square at a place of the board, for the view to keep.
QAccessibleInterface* makeSquare(BoardView& view, int place);

} // namespace boardaccessible
