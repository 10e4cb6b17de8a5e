#pragma once
// A multi-line text box whose text is kept exactly as given, lines ended by
// CR LF, while the control shows the lines. The log and the instructions
// viewer read and write it as one text; the log keeps only its newest
// lines (setLimit).

#include <QPlainTextEdit>

class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    QString Text() const { return text_; }
    void setText(const QString& text);
    // Appends without rebuilding what is shown already.
    void AppendText(const QString& more);

    // Keeps the text to about `chars` characters: once appending goes past
    // them, the oldest lines are dropped (down to three quarters, so that
    // this happens once per many appends) and `note` stands as the first
    // line in their place. The newest line is always kept whole. 0: no bound.
    void setLimit(qsizetype chars, const QString& note);

    int SelStart() const;
    void setSelStart(int pos);

signals:
    void GotFocus();

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    static QString shown(const QString& text, int& run);
    void dropOldest();

    QString text_;
    int shownRun_ = 0; // characters in the last line as shown
    qsizetype limit_ = 0;
    QString note_;
};
