#pragma once
// Reading a file whose name the player (or a file dialog) gave, at most a
// given number of bytes of it. Only a regular file is read: a FIFO, a device
// or a socket could block the one thread that also serves the peer, or never
// end. The type is checked on the opened descriptor, which is opened without
// waiting, so that a name swapped for a FIFO meanwhile cannot block either.

#include <QByteArray>
#include <QString>

#include <optional>

namespace regularfile {

// The first `limit` bytes of the file (all of it when shorter), or nothing
// with the reason in *why.
std::optional<QByteArray> readStart(const QString& path, qint64 limit, QString* why);

} // namespace regularfile
