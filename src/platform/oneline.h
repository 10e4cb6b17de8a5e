#pragma once
// A one-line entry holds one line of plain text: a pasted text keeps its
// words, but none of its control characters. A line break (LF, CR, CR LF,
// the Unicode line and paragraph separators, NEL, VT, FF) becomes one blank,
// as does a tab, so that words on two pasted lines do not run together;
// every other control character (NUL, BEL, ESC, DEL, the C1 controls) is
// taken out, as a player cannot see or mean it. Nothing else changes: a
// formatting mark such as the zero-width joiner that holds an emoji
// together stays.

#include <QValidator>

namespace oneline {

// Cleans `text` as above; `caret` moves with the characters before it.
// False when nothing had to change.
bool clean(QString& text, int& caret);

} // namespace oneline

class OneLineValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
