#include "ui/chat/chatentry.h"

#include "platform/oneline.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QTextCharFormat>

namespace {
bool fitsLatin1(QChar ch) { return ch.unicode() <= 0xFF; }
const QColor MarkRed(200, 0, 0);
} // namespace

ChatEntry::ChatEntry(QLineEdit& box, const QRect& note) : QObject(&box), box_(box)
{
    box_.setValidator(new OneLineValidator(&box_));
    note_ = new QLabel(box_.parentWidget());
    note_->setObjectName(QStringLiteral("chatNote"));
    // The characters named in it are the player's own; still, never markup.
    note_->setTextFormat(Qt::PlainText);
    note_->setGeometry(note);
    note_->setAutoFillBackground(true);
    note_->setForegroundRole(QPalette::ToolTipText);
    note_->setBackgroundRole(QPalette::ToolTipBase);
    note_->setFrameShape(QFrame::Box);
    note_->hide();
    connect(&box_, &QLineEdit::textChanged, this, &ChatEntry::review);
    box_.installEventFilter(this);
}

bool ChatEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &box_ && event->type() == QEvent::InputMethod && !marking_) {
        composing_ = !static_cast<QInputMethodEvent*>(event)->preeditString().isEmpty();
        // The input method's own formats have taken the place of the marks:
        // they come back once it has done.
        if (!composing_) QMetaObject::invokeMethod(this, &ChatEntry::mark, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

QStringList ChatEntry::notLatin1(const QString& text)
{
    QStringList found;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (fitsLatin1(text.at(i))) continue;
        // A character beyond the first 65536 is two units: kept together.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, n);
        if (!found.contains(ch)) found += ch;
        i += n - 1;
    }
    return found;
}

void ChatEntry::setPeerTakesUtf8(bool takes)
{
    if (utf8_ == takes) return;
    utf8_ = takes;
    review();
}

void ChatEntry::review()
{
    unsendable_ = utf8_ ? QStringList() : notLatin1(box_.text());
    mark();
    if (unsendable_.isEmpty()) {
        note_->hide();
        box_.setAccessibleDescription(QString());
        return;
    }
    const QString head = QStringLiteral(" Can't be sent to this player: ");
    const QString tail =
        unsendable_.size() == 1 ? QStringLiteral(" (take it out to send)") : QStringLiteral(" (take them out to send)");
    const QFontMetrics fm(note_->font());
    const int room = note_->contentsRect().width() - fm.horizontalAdvance(head + tail) - 4;
    note_->setText(head + fm.elidedText(unsendable_.join(QLatin1Char(' ')), Qt::ElideRight, room) + tail);
    note_->show();
    note_->raise();
    // A screen reader hears it with the entry, where the player is.
    box_.setAccessibleDescription(note_->text().trimmed());
}

// A line edit has no formats of its own; an input method event that
// commits and composes nothing gives its text formats, and is the one way
// in. Its ranges count from the caret. It also ends any composition, so it
// is not sent while one goes on.
void ChatEntry::mark()
{
    if (composing_ || (unsendable_.isEmpty() && !marked_)) return;
    QTextCharFormat red;
    red.setForeground(MarkRed);
    red.setFontUnderline(true);
    red.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    red.setUnderlineColor(MarkRed);
    red.setBackground(QColor(255, 224, 224));
    QList<QInputMethodEvent::Attribute> marks;
    const QString text = box_.text();
    const int caret = box_.cursorPosition();
    if (!unsendable_.isEmpty()) {
        for (qsizetype i = 0; i < text.size();) {
            if (fitsLatin1(text.at(i))) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < text.size() && !fitsLatin1(text.at(end))) ++end;
            marks.append({QInputMethodEvent::TextFormat, int(i) - caret, int(end - i), red});
            i = end;
        }
    }
    QInputMethodEvent e(QString(), marks);
    marking_ = true;
    QCoreApplication::sendEvent(&box_, &e);
    marking_ = false;
    marked_ = !marks.isEmpty();
}
