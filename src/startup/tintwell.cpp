// Colour gradients. (Not built yet.)

#include "startup/tintwell.h"

namespace Tintwell {
long SysColor(long) { return 0; }
std::optional<long> MixColor(long, long, int) { return std::nullopt; }
void Gradient(PictureBox&, long, long, int) {}
} // namespace Tintwell
