#pragma once
// The procedures that several windows share: naming the piece on a square,
// playing a built-in sound and adding a history line.

#include <QString>

class Tavlo;

// Whether this copy still runs after a sound: a sound lets waiting events
// run, and one of them may have ended the copy. Every caller has to look.
enum class [[nodiscard]] Sounded{CopyRuns, CopyEnded};

class mdlChess {
public:
    explicit mdlChess(Tavlo& app) : app_(app) {}

    Sounded PlayResSound(int id);
    void AddHistLine(const QString& line);

private:
    Tavlo& app_;
};
