#include "platform/caption.h"

#include <QWidget>

namespace {
const QString Mark = QStringLiteral("[*]");
const QString Doubled = QStringLiteral("[*][*]");
} // namespace

namespace caption {

// A doubled mark is how Qt writes the three characters themselves; doubling
// each one can not make a new one, as "[*]" does not overlap itself.
void set(QWidget* window, const QString& text)
{
    QString title = text;
    title.replace(Mark, Doubled);
    window->setWindowTitle(title);
}

QString of(const QWidget* window)
{
    QString text = window->windowTitle();
    text.replace(Doubled, Mark);
    return text;
}

} // namespace caption
