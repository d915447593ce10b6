// The program as the desktop knows it: the menu entry's id, which Wayland
// compositors and task bars match a window to (Qt hands it on as the desktop
// file name, the Wayland app_id), and the icon that entry shows, built into the
// program so that the title bar and task bar show it also when nothing is
// installed.
#pragma once

#include <QIcon>
#include <QString>

// "jp.example.calendar", the menu entry's file name without ".desktop".
QString DesktopFileName();

// The calendar icon in the sizes built into the program.
QIcon ApplicationIcon();

// Gives the application both: every window made after this, the error box
// included, carries the icon (_NET_WM_ICON on X11).
void InstallIdentity();
