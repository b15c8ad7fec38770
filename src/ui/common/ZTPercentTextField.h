#pragma once

#include "ZTValidatedControls.h"

#include "platform/Decimal.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QToolButton;

// Two small arrow buttons that step a whole number within a range.
class ZTStepper : public QWidget
{
    Q_OBJECT

public:
    explicit ZTStepper(QWidget *parent = nullptr);

    int value() const { return m_value; }
    void setValue(int value);
    void setRange(int minimum, int maximum);

signals:
    void valueChanged(int value);

private:
    QToolButton *m_up;
    QToolButton *m_down;
    int m_value = 0;
    int m_minimum = 0;
    int m_maximum = 100;
};

// A field for a whole percentage from 0 to 100 (a customer's default discount): what is typed is
// turned at once into a number and "%", a number over 100 loses its last digits until it fits
// (250 becomes 25), a minus goes, and the field says so in a warning. The caret and a selection
// stay before the "%". Up and Down step by one, as the attached stepper does.
class ZTPercentTextField : public ZTValidatedTextField
{
    Q_OBJECT

public:
    explicit ZTPercentTextField(QWidget *parent = nullptr);

    // The percentage as a fraction (25 % is 0.25); nothing while the field is empty.
    std::optional<Decimal> value() const;
    void setValue(const std::optional<Decimal> &value);
    std::optional<int> percent() const { return m_percent; }

    void setStepper(ZTStepper *stepper);

signals:
    void valueChanged(const std::optional<Decimal> &value);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void textWasEdited(const QString &typed);
    void keepCaretBeforePercentSign();
    void show(std::optional<int> percent, int caret);

    std::optional<int> m_percent;
    QPointer<ZTStepper> m_stepper;
    bool m_adjusting = false;
};
