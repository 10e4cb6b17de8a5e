#pragma once
// Keeps a line edit to one line (platform/oneline.h) of the characters that
// travel and are saved as they stand in the plain protocol: one byte per
// character, Latin-1. Anything else, typed or pasted, is left out as it
// comes in. The rest of the text and the caret stay as they were.

#include "platform/oneline.h"

class Latin1Validator : public OneLineValidator {
    Q_OBJECT
public:
    using OneLineValidator::OneLineValidator;
    State validate(QString& input, int& pos) const override;
};
