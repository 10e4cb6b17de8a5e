#include "platform/regularfile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace regularfile {

std::optional<QByteArray> readStart(const QString& path, qint64 limit, QString* why)
{
    auto refuse = [why](const QString& reason) {
        if (why) *why = reason;
        return std::nullopt;
    };
    const QByteArray name = QFile::encodeName(path);
    // Not blocking: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return refuse(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refuse(QStringLiteral("This is not a regular file."));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refuse(file.errorString());
    }
    // A sparse file may claim gigabytes; only what the caller can use is read.
    QByteArray bytes = file.read(limit);
    if (file.error() != QFileDevice::NoError) return refuse(file.errorString());
    return bytes;
}

} // namespace regularfile
