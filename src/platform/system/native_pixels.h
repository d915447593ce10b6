// Sizes and places in the window system's own pixels.
//
// With a scale factor (QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, or a
// desktop's Xft.dpi above 96) Qt works in logical pixels: native pixels
// divided by the screen's device pixel ratio. A window's native size is its
// logical size times the ratio, which Qt rounds to the nearest pixel; going
// back from native pixels to logical ones rounds again, so a place worked out
// in logical pixels from a size Qt has already rounded can miss by a pixel or
// two. The program therefore works out places in native pixels, from native
// sizes, and rounds once.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace platform {

// The native size Qt gives a window of the logical `size` at `ratio`: each
// side times the ratio, rounded to the nearest pixel (halves up).
QSize NativeSize(QSize size, qreal ratio);

// One length, `logical` pixels at `ratio`, in native pixels, rounded as
// NativeSize rounds.
int NativePixels(int logical, qreal ratio);

// The top-left corner for a window of native size `size` whose top-left
// corner is now at `topLeft`, so that its centre lies on `screen`: the same
// corner when it does, otherwise moved just far enough. Qt counts a window as
// being on the screen that holds its centre; a window that grows or shrinks
// for the ratio of the screen it has just reached must not leave that screen
// by doing so, or it would switch back and forth.
QPoint KeepCentreOn(QPoint topLeft, QSize size, const QRect& screen);

}  // namespace platform
