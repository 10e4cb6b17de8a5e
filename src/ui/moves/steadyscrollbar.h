#pragma once
// A scroll bar that repaints only when what it shows has changed. The
// history list grows by a line with every move and keeps its newest line in
// view, so its range and value change every move while the slider, a pixel
// tall per many lines, mostly stays where it was; a plain scroll bar repaints
// itself whole for each of those changes.

#include <QRect>
#include <QScrollBar>

#include <optional>

class SteadyScrollBar : public QScrollBar {
public:
    explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    // Range and value set together by the bar's owner: while one of these
    // lives the changes wait, and the bar looks at them once, as it ends,
    // instead of from the event queue.
    class Settling {
    public:
        explicit Settling(SteadyScrollBar& bar);
        ~Settling();
        Settling(const Settling&) = delete;
        Settling& operator=(const Settling&) = delete;

    private:
        SteadyScrollBar& bar_;
    };

protected:
    void sliderChange(SliderChange change) override;

private:
    // What a change of range, value or steps could alter on screen.
    struct Look {
        QRect slider;
        bool atMinimum = false;
        bool atMaximum = false;
        bool empty = false;
        bool operator==(const Look& o) const
        {
            return slider == o.slider && atMinimum == o.atMinimum && atMaximum == o.atMaximum && empty == o.empty;
        }
    };
    Look look() const;
    void repaintIfChanged();

    // The look the last repaint was asked for with; any paint since shows
    // at least that.
    std::optional<Look> asked_;
    bool checkPending_ = false;
    bool settling_ = false;
    bool changedWhileSettling_ = false;
};
