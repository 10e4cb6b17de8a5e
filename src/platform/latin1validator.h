#pragma once
// Keeps a line edit to the characters that travel and are saved as they
// stand: the wire and the files carry one byte per character, Latin-1.
// Anything else, typed or pasted, is left out as it comes in, so what the
// player sees is what the peer and the transcript get. The rest of the text
// and the caret stay as they were.

#include <QValidator>

class Latin1Validator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
