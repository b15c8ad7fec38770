/*
 * The stepper steps a whole number clamped to its range. The percent field keeps the whole percent
 * in m_percent. Typing, Up and Down, the stepper and setValue all go through show(), which
 * rewrites the text as the number plus "%", places the caret before the sign and passes the number
 * to the attached stepper. m_adjusting is raised while show() and the caret fixing change the
 * text, caret or stepper, so the signals this sets off do not feed back. valueChanged follows
 * typing, keys and the stepper, but not setValue.
 */
#include "ZTPercentTextField.h"

#include <QKeyEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// ---- stepper

ZTStepper::ZTStepper(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("stepper"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const auto button = [this, layout](Qt::ArrowType arrow, const QString &name, int step) {
        auto *b = new QToolButton(this);
        b->setArrowType(arrow);
        b->setAccessibleName(name);
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus); // the field beside it takes Up and Down
        b->setFixedSize(16, 12);
        // Clicks go through setValue, so a held, auto-repeating button stops signalling once it
        // reaches a bound.
        connect(b, &QToolButton::clicked, this, [this, step] { setValue(m_value + step); });
        layout->addWidget(b);
        return b;
    };
    m_up = button(Qt::UpArrow, tr("Zwiększ"), 1);
    m_down = button(Qt::DownArrow, tr("Zmniejsz"), -1);
}

void ZTStepper::setValue(int value)
{
    // For example, in 0..100 with value 100, an Up click asks for 101, which is clamped back to
    // 100 and equals the value, so no signal is emitted.
    value = std::clamp(value, m_minimum, m_maximum);
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(m_value);
}

void ZTStepper::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // A maximum below the minimum becomes the minimum, so clamp always gets ordered bounds. The
    // current value is then clamped into the new range.
    m_maximum = std::max(minimum, maximum);
    setValue(m_value);
}

// ---- percent field

namespace {

constexpr int kHighest = 100;
const QChar kPercent = QLatin1Char('%');

} // namespace

ZTPercentTextField::ZTPercentTextField(QWidget *parent) : ZTValidatedTextField(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, &ZTPercentTextField::textWasEdited);
    connect(this, &QLineEdit::cursorPositionChanged, this, &ZTPercentTextField::keepCaretBeforePercentSign);
    connect(this, &QLineEdit::selectionChanged, this, &ZTPercentTextField::keepCaretBeforePercentSign);
}

std::optional<Decimal> ZTPercentTextField::value() const
{
    if (!m_percent)
        return std::nullopt;
    return Decimal(*m_percent).scaledByPowerOf10(-2);
}

void ZTPercentTextField::setValue(const std::optional<Decimal> &value)
{
    std::optional<int> percent;
    if (value)
        percent = int(std::clamp(value->abs().scaledByPowerOf10(2).rounded(0).toLongLong(), 0LL, (long long)kHighest));
    // No valueChanged here: only the user's own changes signal.
    validation().clear();
    show(percent, -1);
}

void ZTPercentTextField::setStepper(ZTStepper *stepper)
{
    m_stepper = stepper;
    if (!stepper)
        return;
    stepper->setRange(0, kHighest);
    // An empty field shows as 0 on the stepper.
    stepper->setValue(m_percent.value_or(0));
    connect(stepper, &ZTStepper::valueChanged, this, [this](int n) {
        // m_adjusting skips the stepper's echo of show(); an equal number changes nothing.
        if (m_adjusting || m_percent == n)
            return;
        validation().clear();
        show(n, -1);
        emit valueChanged(value());
    });
}

void ZTPercentTextField::textWasEdited(const QString &typed)
{
    // Read before show() replaces the text, so the caret stays where the user was typing.
    const int caret = cursorPosition();
    // The leading whole number, its sign dropped.
    qsizetype at = 0;
    while (at < typed.size() && typed.at(at).isSpace())
        ++at;
    bool minus = false;
    while (at < typed.size() && (typed.at(at) == QLatin1Char('-') || typed.at(at) == QChar(0x2212))) {
        minus = true;
        ++at;
    }
    qsizetype end = at;
    while (end < typed.size() && typed.at(end).isDigit() && typed.at(end).unicode() < 128)
        ++end;
    std::optional<int> percent;
    QStringList notes;
    if (end > at) {
        // Digits beyond what a percentage can be are cut first, so that the number holds.
        QString digits = typed.mid(at, end - at);
        // "007" becomes "7". One digit is always left, so "0" stays 0.
        while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
            digits.remove(0, 1);
        const bool over = digits.size() > 3 || digits.toInt() > kHighest;
        // Cut from the end: "250" becomes 25, "1000" becomes 100, "5000" becomes 50. Anything
        // after the leading digits ("12a") is dropped without a note.
        while (digits.size() > 3 || digits.toInt() > kHighest)
            digits.chop(1);
        percent = digits.toInt();
        if (over)
            notes << tr("Nie więcej niż 100% – przyjęto %1%.").arg(*percent);
    }
    // "-0" gets no note, but a lone "-" with no digits does: value_or(1) counts a missing number
    // as nonzero.
    if (minus && percent.value_or(1) != 0)
        notes << tr("Ta wartość nie może być ujemna – pominięto znak minus.");
    show(percent, caret);
    if (notes.isEmpty())
        validation().clear();
    else
        validation().showWarning(notes.join(QLatin1Char(' ')));
    // Emitted on every edit, even when the percentage is unchanged.
    emit valueChanged(value());
}

void ZTPercentTextField::show(std::optional<int> percent, int caret)
{
    m_adjusting = true;
    m_percent = percent;
    // With no percentage the field is emptied and the caret is left to QLineEdit.
    const QString text = percent ? QString::number(*percent) + kPercent : QString();
    setText(text);
    if (percent)
        setCursorPosition(caret < 0 ? int(text.size()) - 1 : std::min(caret, int(text.size()) - 1));
    if (m_stepper)
        m_stepper->setValue(percent.value_or(0));
    m_adjusting = false;
}

void ZTPercentTextField::keepCaretBeforePercentSign()
{
    // Its own setSelection and setCursorPosition raise these same signals again.
    if (m_adjusting)
        return;
    const qsizetype sign = text().indexOf(kPercent);
    if (sign < 0)
        return;
    m_adjusting = true;
    if (hasSelectedText()) {
        const int start = selectionStart();
        const int end = selectionEnd();
        // The selection is cut at the sign, keeping its caret at the end it had; a negative length
        // selects backwards. With all of "25%" selected and the caret at the end, this selects
        // "25".
        if (end > sign) {
            // A selection that reached over the sign keeps to the number.
            const int from = std::min(start, int(sign));
            if (cursorPosition() <= start)
                setSelection(int(sign), from - int(sign));
            else
                setSelection(from, int(sign) - from);
        }
    } else if (cursorPosition() > sign) {
        // A caret placed after "%" moves back before it.
        setCursorPosition(int(sign));
    }
    m_adjusting = false;
}

void ZTPercentTextField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        const int step = event->key() == Qt::Key_Up ? 1 : -1;
        // An empty field counts from 0, so Up shows 1%.
        const int next = std::clamp(m_percent.value_or(0) + step, 0, kHighest);
        validation().clear();
        show(next, -1);
        emit valueChanged(value());
        return;
    }
    ZTValidatedTextField::keyPressEvent(event);
}
