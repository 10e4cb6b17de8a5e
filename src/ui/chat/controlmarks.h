#pragma once
// Control characters in the chat log are shown in caret notation: "^M" for
// a carriage return, "^J" for a line feed, "^@" to "^_" for the others and
// "^?" for DEL. A carriage return or line feed in the peer's text would
// otherwise start a log line that seems to come from someone else. The
// notation needs no glyph beyond plain ASCII, so it shows in every font and
// survives the 8-bit transcript as it is.

#include <QString>

namespace controlmarks {

// `text` with every control character replaced by its two-character mark.
QString visible(const QString& text);

} // namespace controlmarks
