#pragma once

#include <QIcon>

namespace vane::eepvane {

// The small pictures of the six command buttons, drawn here so the program ships no image files.
enum class ButtonPicture { Open, Save, ReadEeprom, WriteEeprom, ResetEeprom, Exit };

QIcon DrawButtonPicture(ButtonPicture picture);

}  // namespace vane::eepvane
