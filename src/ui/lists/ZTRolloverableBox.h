#pragma once

#include <QFrame>
#include <QPointer>

// A box that lights up while the pointer is over it and then shows its control (the customer
// box's edit button); an editable box only. The customer's box has colours of its own.
class ZTRolloverableBox : public QFrame
{
    Q_OBJECT

public:
    enum class Look { Plain, Customer };

    explicit ZTRolloverableBox(Look look = Look::Plain, QWidget *parent = nullptr);

    void setHoverControl(QWidget *control);
    bool highlighted() const { return m_highlighted; }
    bool editable() const { return m_editable; }
    void setEditable(bool editable);

    void highlightOn();
    void highlightOff();
    void highlightReset();

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Look m_look;
    bool m_highlighted = false;
    bool m_editable = true;
    bool m_filled = false;
    QColor m_fill;
    QColor m_border;
    QPointer<QWidget> m_control;
};
