#pragma once

#include <QSize>
#include <QStringList>

class QWidget;

namespace vane {

// What a control's caption needs at its own font, with the style's margins: the smallest size
// in which it shows in full. Controls that show no caption need nothing (an empty size).
// width is the control's width now, which decides how a wrapping caption breaks.
QSize CaptionNeed(const QWidget *control, int width);

// The windows were drawn in twips for a smaller system font. This grows a window's controls
// evenly, across and down, until every caption fits its control and no control sits on its
// frame's title, keeping every control's place relative to the others; then sizes the window
// round its controls with the margins they were drawn with. Controls named in outside are
// deliberately placed beyond the client area: they are moved along but do not size the window.
// A menu bar that is a direct child of a window other than a QMainWindow is laid across the
// top; the controls and the window's height move down by its height.
void FitToFont(QWidget *window, const QStringList &outside = {});

}  // namespace vane
