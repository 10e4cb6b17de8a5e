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
    // Nobody types into these boxes; an undo history would keep every
    // dropped line alive.
    document()->setUndoRedoEnabled(false);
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
    if (limit_ > 0 && text_.size() > limit_) dropOldest();
}

void TextBox::setLimit(qsizetype chars, const QString& note)
{
    limit_ = chars;
    note_ = note;
}

void TextBox::dropOldest()
{
    const QLatin1String lineEnd("\r\n");
    qsizetype cut = text_.indexOf(lineEnd, text_.size() - limit_ * 3 / 4);
    const qsizetype newest = text_.lastIndexOf(lineEnd);
    if (cut < 0 || cut > newest) cut = newest;
    const QString head = lineEnd + note_;
    // Nothing to gain: only the note (or nothing) stands before the newest line.
    if (cut <= qsizetype(head.size())) return;

    // The shown text of what goes ends where a shown line ends, as `cut` is
    // at a line end: the rest of the document stays as it is.
    int run = 0;
    const qsizetype goneShown = shown(text_.left(cut), run).size();
    run = 0;
    const QString headShown = shown(head, run);
    text_.remove(0, cut);
    text_.prepend(head);

    QTextCursor c(document());
    c.setPosition(int(goneShown), QTextCursor::KeepAnchor);
    c.insertText(headShown);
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
