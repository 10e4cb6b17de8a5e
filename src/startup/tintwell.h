#pragma once
// Colour gradients for the decorated windows: system colours by reference,
// mixing two colours, and painting a drawing surface with a gradient.

#include <optional>

class PictureBox;

namespace Tintwell {

// The colour the desktop uses for a system colour reference such as
// 0x8000000F (button face); only the lowest byte counts.
long SysColor(long ref);

// The colour percent of the way from c1 to c2; nothing when percent is
// outside 0..100 or a colour outside 0..0xFFFFFF.
std::optional<long> MixColor(long c1, long c2, int percent);

// Style 1: left to right; 2: top to bottom; anything else: rings from the
// centre outwards.
void Gradient(PictureBox& surface, long c1, long c2, int style);

} // namespace Tintwell
