/*
 * Swaps control characters for visible pictures and back, one character for one, so the text keeps
 * its length.
 */
#include "chat/controlmarks.h"

namespace controlmarks {

namespace {
constexpr char16_t FirstPicture = 0x2400; // NUL's; US's is 0x241F
constexpr char16_t DelPicture = 0x2421;
constexpr char16_t Del = 0x7F;
} // namespace

QString visible(const QString& text)
{
    QString out = text;
    for (QChar& ch : out) {
        const char16_t c = ch.unicode();
        // A line feed, 0x0A, becomes 0x240A; DEL lies outside this run.
        if (c < 0x20) ch = QChar(char16_t(FirstPicture + c));
        else if (c == Del) ch = QChar(DelPicture);
    }
    return out;
}

QString bytesOf(const QString& text)
{
    QString out = text;
    for (QChar& ch : out) {
        const char16_t c = ch.unicode();
        // 0x241F gives back 0x1F; 0x2420 is past the run and stays.
        if (c >= FirstPicture && c < FirstPicture + 0x20) ch = QChar(char16_t(c - FirstPicture));
        else if (c == DelPicture) ch = QChar(Del);
    }
    return out;
}

} // namespace controlmarks
