#pragma once
// The saved game line and the file writes behind the Save commands, kept
// apart from the windows so that they can be tested and fuzzed on their own.
// Needs Qt Core alone.
//
// A saved game is one line of 64 board letters (wire/protocol.h), one per
// square from the top-left square to the bottom-right one, ended by CR LF.

#include "wire/protocol.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace gamefile {

// The 64-letter line for the given squares, without a line end.
QByteArray boardLine(const QList<protocol::Square>& squares);

// The first line of a file's bytes: everything before the first CR LF, or
// the whole content when it has none.
QByteArray firstLine(const QByteArray& content);

// The 64 squares a line describes, or nothing when its first 64 characters
// are missing or are not all among the eighteen letters of the table. The
// reason for a refusal goes to *why.
std::optional<QList<protocol::Square>> readBoard(const QByteArray& line, QString* why = nullptr);

// Replaces the file at `path` with `bytes` in one step: the old file stays as
// it was until the new content is complete on disk. Every write is checked,
// so a full disk or a size limit can not leave a truncated file behind. In a
// folder that can not take a new file, an existing file that may be written
// is written in place instead, still with every write checked. On failure
// *why holds the system's reason.
bool writeWhole(const QString& path, const QByteArray& bytes, QString* why);

// The longest first line a file may have to be opened as a game: far beyond
// any line a copy writes, so that a huge or endless file is refused at once
// instead of being read.
constexpr qsizetype LongestFirstLine = 64 * 1024;

// The first line (see firstLine) of a regular file, read no further than
// LongestFirstLine and its line end; or nothing with the reason in *why.
std::optional<QByteArray> readFirstLine(const QString& path, QString* why);

} // namespace gamefile
