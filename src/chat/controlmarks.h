#pragma once
// Control characters in the chat log are shown as the Unicode control
// pictures (U+2400 to U+241F for NUL to US, U+2421 for DEL): a carriage
// return or line feed in the peer's text would otherwise start a log line
// that seems to come from someone else. The wire carries one byte per
// character, so a received line can hold no control picture of its own;
// the transcript turns the pictures back into the bytes that arrived.

#include <QString>

namespace controlmarks {

// `text` with every control character replaced by its picture.
QString visible(const QString& text);

// The reverse: every control picture turned back into its control character.
QString bytesOf(const QString& text);

} // namespace controlmarks
