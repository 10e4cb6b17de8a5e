#pragma once
// A multi-line text box whose text is kept exactly as given, lines ended by
// CR LF, while the control shows the lines. The log and the instructions
// viewer read and write it as one text.

#include <QPlainTextEdit>

class TextBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);

    QString Text() const { return text_; }
    void setText(const QString& text);
    // Appends without rebuilding what is shown already.
    void AppendText(const QString& more);

    int SelStart() const;
    void setSelStart(int pos);

signals:
    void GotFocus();

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    static QString shown(const QString& text, int& run);

    QString text_;
    int shownRun_ = 0; // characters in the last line as shown
};
