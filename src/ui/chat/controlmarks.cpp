/*
 * Counts the control characters first, so that text without any comes back as it is, and otherwise
 * builds a copy with a caret pair for each.
 */
#include "ui/chat/controlmarks.h"

namespace controlmarks {

namespace {
constexpr char16_t Del = 0x7F;
bool isControl(char16_t c) { return c < 0x20 || c == Del; }
} // namespace

QString visible(const QString& text)
{
    qsizetype controls = 0;
    for (const QChar ch : text) controls += isControl(ch.unicode());
    if (controls == 0) return text;

    QString out;
    // Each control character grows from one place to two: "a\r\n" needs 3 + 2 = 5.
    out.reserve(text.size() + controls);
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!isControl(c)) {
            out += ch;
            continue;
        }
        out += QLatin1Char('^');
        // The letter 64 places on ('M' for CR), or '?' for DEL.
        out += c == Del ? QLatin1Char('?') : QLatin1Char(char(c + 0x40));
    }
    return out;
}

} // namespace controlmarks
