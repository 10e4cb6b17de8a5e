#pragma once
// Window captions that carry the players' own text (nicknames).
//
// Qt reads "[*]" in a window title as the place of the "modified" mark and
// drops it; a nickname may well contain those three characters. Every caption
// that holds text a player typed is set and read through here, so that it
// shows exactly as written.

#include <QString>

class QWidget;

namespace caption {

// Shows `text` as the window's caption, character for character.
void set(QWidget* window, const QString& text);

// The caption as it shows, the way set() was given it.
QString of(const QWidget* window);

} // namespace caption
