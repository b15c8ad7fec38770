/*
 * A frame that paints a rounded fill and border while the pointer is over it, shows an attached
 * control only then, and emits clicked on a left-button release inside it. enterEvent, leaveEvent
 * and showEvent call highlightOn or highlightOff, which set the colours and m_filled, and
 * paintEvent draws from those. highlightReset puts the quiet state back and runs when the box
 * stops being editable. On and off both do nothing while the box is not editable.
 */
#include "ZTRolloverableBox.h"

#include <QAbstractButton>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

ZTRolloverableBox::ZTRolloverableBox(Look look, QWidget *parent) : QFrame(parent), m_look(look)
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    highlightReset();
}

void ZTRolloverableBox::setHoverControl(QWidget *control)
{
    m_control = control;
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        QPalette palette = button->palette();
        // With the Customer look the control's text gets a fixed colour; with Plain it takes the
        // palette's highlight colour.
        palette.setColor(QPalette::ButtonText, m_look == Look::Customer ? QColor(49, 59, 70)
                                                                         : palette.color(QPalette::Highlight));
        button->setPalette(palette);
    }
    // The control starts in step with the current highlight, so a control set while the box is lit
    // shows at once.
    if (m_control)
        m_control->setVisible(m_highlighted);
}

void ZTRolloverableBox::setEditable(bool editable)
{
    m_editable = editable;
    if (!editable)
        highlightReset();
}

void ZTRolloverableBox::highlightOn()
{
    // The guard keeps repeated enter events from repainting, and a box that is not editable never
    // lights.
    if (m_highlighted || !m_editable)
        return;
    m_filled = true;
    if (m_look == Look::Customer) {
        m_fill = QColor::fromRgbF(0.2, 0.2, 0.2, 0.1);
        m_border = QColor(42, 52, 63);
    } else {
        m_fill = palette().color(QPalette::Highlight);
        m_border = palette().color(QPalette::Shadow);
    }
    m_highlighted = true;
    if (m_control)
        m_control->show();
    update();
}

void ZTRolloverableBox::highlightOff()
{
    if (!m_highlighted || !m_editable)
        return;
    m_filled = false;
    // Only Plain resets its colours here. Customer keeps its lit colours, which stay unseen
    // because paintEvent draws nothing while m_filled is false.
    if (m_look == Look::Plain) {
        m_fill = Qt::white;
        m_border = Qt::white;
    }
    m_highlighted = false;
    if (m_control)
        m_control->hide();
    update();
}

void ZTRolloverableBox::highlightReset()
{
    m_filled = false;
    m_highlighted = false;
    m_border = palette().color(QPalette::Shadow);
    if (m_look == Look::Plain)
        m_fill = palette().color(QPalette::Highlight);
    if (m_control)
        m_control->hide();
    update();
}

void ZTRolloverableBox::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Shown under the pointer: lit at once.
    if (rect().contains(mapFromGlobal(QCursor::pos())))
        highlightOn();
    else
        highlightOff();
}

void ZTRolloverableBox::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    highlightOn();
}

void ZTRolloverableBox::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    highlightOff();
}

void ZTRolloverableBox::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must fall inside the box, so a press dragged out and released outside is no
    // click.
    if (event->button() == Qt::LeftButton && m_editable && rect().contains(event->position().toPoint()))
        emit clicked();
    QFrame::mouseReleaseEvent(event);
}

void ZTRolloverableBox::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (!m_filled)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = m_look == Look::Customer ? 7.5 : 10.0;
    QPainterPath path;
    // The half-pixel inset keeps the one-pixel antialiased border inside the widget's rectangle.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    painter.fillPath(path, m_fill);
    painter.setPen(m_border);
    painter.drawPath(path);
}
