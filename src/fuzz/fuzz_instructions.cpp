// The instructions reader, given any file: the text it shows holds every
// byte of the file but the line ends, each line ended by exactly CR LF.

#include "ui/startup/frminstructions.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = frmInstructions::TextOf(bytes);
    if (!bytes.isEmpty() && !text.endsWith(QLatin1String("\r\n"))) std::abort();

    QByteArray content = bytes;
    content.replace('\r', "").replace('\n', "");
    QString shown = text;
    shown.remove(QLatin1String("\r\n"));
    if (shown.contains(QLatin1Char('\r')) || shown.contains(QLatin1Char('\n'))) std::abort();
    if (shown != QString::fromLatin1(content)) std::abort();
    return 0;
}
