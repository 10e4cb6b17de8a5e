#include "platform/textbox.h"

#include <QScrollBar>
#include <QTextCursor>

namespace {
// Laying out one wrapped paragraph costs the square of its length: a single
// chat line of a megabyte would hold the program for minutes. Longer lines
// are therefore shown in pieces of this many characters; the text itself
// (what Text() returns and the transcript saves) is kept whole.
constexpr int LongestShownLine = 4096;
} // namespace

// The control keeps line feeds only; CR LF is the text's own line end.
// `run` is how many characters the last shown line already holds.
QString TextBox::shown(const QString& text, int& run)
{
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (run + s.size() <= LongestShownLine && !s.contains(QLatin1Char('\n'))) {
        run += int(s.size());
        return s;
    }
    QString out;
    out.reserve(s.size() + s.size() / LongestShownLine + 1);
    for (const QChar ch : std::as_const(s)) {
        if (ch == QLatin1Char('\n')) {
            run = 0;
        } else if (run == LongestShownLine) {
            out += QLatin1Char('\n');
            run = 0;
        }
        if (ch != QLatin1Char('\n')) ++run;
        out += ch;
    }
    return out;
}

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void TextBox::setText(const QString& text)
{
    text_ = text;
    shownRun_ = 0;
    setPlainText(shown(text, shownRun_));
}

void TextBox::AppendText(const QString& more)
{
    text_ += more;
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertText(shown(more, shownRun_));
}

int TextBox::SelStart() const { return textCursor().selectionStart(); }

void TextBox::setSelStart(int pos)
{
    QTextCursor c = textCursor();
    c.setPosition(qBound(0, pos, document()->characterCount() - 1));
    setTextCursor(c);
    ensureCursorVisible();
}

void TextBox::focusInEvent(QFocusEvent* e)
{
    QPlainTextEdit::focusInEvent(e);
    emit GotFocus();
}
