#pragma once
// Pictures of Tavlo's own making: the program icon every titled window shows
// and the picture in the about and author windows.

#include <QIcon>
#include <QImage>

namespace artwork {

// A PNG picture carried inside the program (a resource path), read by the
// toolkit's own PNG reader: left to guess, the reader would load every image
// plugin installed to ask each whether it knows the file.
QImage CarriedPng(const QString& path);

// The program icon at 16 x 16 and 32 x 32 pixels (made at build time by our
// icon generator and carried inside the program).
QIcon ProgramIcon();
QImage ProgramIconImage(int size);

// Names the desktop entry that launches the program, so that a desktop
// groups the windows under it.
void SetDesktopIdentity();
// Makes the icon every window's default, once. Each titled window asks for
// it when it is first loaded; the splash, with neither title nor task-bar
// entry, does not, so that decoding every size and handing each to the
// window system waits until its picture is on the screen.
void SetProgramIcon();

// The team emblem standing in for the author's photograph: 95 x 117 pixels,
// two players, one white and one black, facing each other over a board.
QImage AuthorPhoto();

} // namespace artwork
