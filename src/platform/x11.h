// What a window carries on X11 beyond the properties Qt sets itself.
//
// Qt writes a window's icon name only as _NET_WM_ICON_NAME; task bars and
// pagers that follow the older ICCCM read WM_ICON_NAME. This writes that one
// through Qt's own X connection. On every other platform, and when the program
// was built without the xcb library, it does nothing.
#pragma once

#include <QString>

class QWidget;

namespace platform {

// Sets WM_ICON_NAME of a top-level window whose native window exists (as
// STRING when the name is Latin-1, otherwise as UTF8_STRING).
void SetX11IconName(QWidget& window, const QString& name);

}  // namespace platform
