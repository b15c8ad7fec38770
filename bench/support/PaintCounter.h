#pragma once

// What the window benchmarks measure up to: the first paint of a widget.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget *widget) : QObject(widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Runs the event loop until the counter has seen a paint beyond `seen`; false when none comes.
inline bool processUntilPainted(const PaintCounter &counter, int seen)
{
    for (int round = 0; round < 10000 && counter.count <= seen; ++round)
        QApplication::processEvents(QEventLoop::AllEvents);
    return counter.count > seen;
}
