#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "eepvane/model/item_table.h"

namespace vane::eepvane {

// How ShowImage reads an image byte into its row, without a row: the pieces that the decoder
// and the settings catalogue share.

// The choice position a row shows for its byte's value, -1 when it shows none. For the items
// that keep one byte: bit, country, reader type, scanner type, start/stop code, supplemental
// digits. A start or stop code that is none of the choices shows the first one ("*").
int DecodedPosition(const ItemInfo &info, int32_t value);

// The value the item's encoder stores for a choice position (-1 when the encoder writes nothing
// itself, as for bit items, which only set or clear their mask).
int32_t EncodedChoiceValue(const ItemInfo &info, int position);

// A number byte as its row shows it: upper-case hexadecimal digits without leading zeros.
std::string NumberText(int32_t value);

// The bytes of a text field that its row shows: in characters, those up to the first zero
// without the blanks; in scan codes, every byte that is not zero.
std::vector<int32_t> ShownFieldBytes(std::span<const int32_t> field, bool scanCodes);
// Those bytes as the row text before token conversion: characters, or "<hh>" groups.
std::string FieldText(const std::vector<int32_t> &shown, bool scanCodes);

}  // namespace vane::eepvane
