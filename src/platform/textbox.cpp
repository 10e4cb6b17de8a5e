#include "platform/textbox.h"

#include <QScrollBar>
#include <QTextCursor>

namespace {
// The control keeps line feeds only; CR LF is the text's own line end.
QString shown(const QString& text)
{
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}
} // namespace

TextBox::TextBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

void TextBox::setText(const QString& text)
{
    text_ = text;
    setPlainText(shown(text));
}

void TextBox::AppendText(const QString& more)
{
    text_ += more;
    QTextCursor c(document());
    c.movePosition(QTextCursor::End);
    c.insertText(shown(more));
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
