#include "platform/latin1validator.h"

QValidator::State Latin1Validator::validate(QString& input, int& pos) const
{
    OneLineValidator::validate(input, pos);
    // Only the characters that did not fit are taken out; the caret moves
    // back by those that stood before it.
    QString kept;
    kept.reserve(input.size());
    int caret = pos;
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (input.at(i).unicode() <= 0xFF)
            kept += input.at(i);
        else if (i < pos)
            --caret;
    }
    if (kept.size() != input.size()) {
        input = kept;
        pos = caret;
    }
    return Acceptable;
}
