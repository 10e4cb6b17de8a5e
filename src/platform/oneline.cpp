/*
 * Sorts each UTF-16 unit into keep, blank or drop, and rebuilds the text only when some unit is
 * not kept, so ordinary typing costs one scan. The validator runs this on the edit's text and
 * caret and accepts the result.
 */
#include "platform/oneline.h"

#include <algorithm>

namespace oneline {

namespace {
enum class Kind { Keep, Blank, Drop };

Kind kindOf(char16_t c)
{
    switch (c) {
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x85:   // NEL
    case 0x2028: // line separator
    case 0x2029: // paragraph separator
        return Kind::Blank;
    default:
        return c < 0x20 || (c >= 0x7F && c <= 0x9F) ? Kind::Drop : Kind::Keep;
    }
}
} // namespace

bool clean(QString& text, int& caret)
{
    const auto firstOdd =
        std::find_if(text.cbegin(), text.cend(), [](QChar ch) { return kindOf(ch.unicode()) != Kind::Keep; });
    if (firstOdd == text.cend()) return false;

    QString kept;
    kept.reserve(text.size());
    // Counted against the old text: a blank takes the place of one unit and leaves the caret
    // alone, while a unit taken out before the caret moves it back by one.
    int newCaret = caret;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool before = i < caret;
        switch (kindOf(c)) {
        case Kind::Keep:
            kept += QChar(c);
            break;
        case Kind::Blank:
            // CR LF is one line break, and one blank.
            if (c == u'\n' && i > 0 && text.at(i - 1) == QLatin1Char('\r')) {
                // The CR has already given the blank: "a\r\nb" with the caret at 3 becomes "a b"
                // with the caret at 2.
                if (before) --newCaret;
                break;
            }
            kept += QLatin1Char(' ');
            break;
        case Kind::Drop:
            if (before) --newCaret;
            break;
        }
    }
    text = kept;
    caret = newCaret;
    return true;
}

} // namespace oneline

QValidator::State OneLineValidator::validate(QString& input, int& pos) const
{
    oneline::clean(input, pos);
    return Acceptable;
}
