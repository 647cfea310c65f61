#pragma once

class QWidget;

namespace vane {

// The two programs; the shared dialogs differ between them in texts and sizes.
enum class VaneProgram { Magvane, Eepvane };

// Twips per pixel at 96 dpi, the unit the windows' geometry is given in.
inline constexpr int kTwipsPerPixel = 15;

// Places a top-level widget in the middle of its screen: left = (screen width - window width) / 2
// and top = (screen height - window height) / 2, in twips, window size including its frame.
void CenterWidget(QWidget *widget);

}  // namespace vane
