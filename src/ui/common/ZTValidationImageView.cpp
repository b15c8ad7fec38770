/*
 * Shows a validation mark as a small fixed-size label. While the mouse is over the mark, a
 * floating callout window shows the check's message. enableWithImage sets the icon, the accessible
 * name and description and shows the label; disable closes any callout and clears them again.
 * enterEvent opens the callout through openPopup, which places it below the mark and fades it in.
 * leaveEvent hands the open callout to a fade-out that closes it at the end, and closing deletes
 * it. m_popup tracks only the callout this mark still owns, so a callout that is fading out is
 * forgotten at once.
 */
#include "ZTValidationImageView.h"

#include "ZTIcons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The text has a fixed width, so a long message wraps into a column instead of widening the
// callout.
constexpr int kTextWidth = 200;
constexpr int kDistance = 20; // from the mark to the callout's top
constexpr int kMargin = 8;
constexpr int kFadeMilliseconds = 250;

// The callout: white text on a dark rounded plate, drawn by itself so that any style reads it.
class Callout : public QWidget
{
public:
    // The callout is parented to the owner's window and carries tooltip flags, so it floats above
    // that window without taking focus from the field.
    Callout(const QString &message, QWidget *owner)
        : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    {
        setObjectName(QStringLiteral("validationPopup"));
        // A translucent background lets the window behind show through the rounded corners of the
        // plate painted below.
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Closing deletes the callout, so every path that ends it only needs to call close().
        setAttribute(Qt::WA_DeleteOnClose);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
        auto *text = new QLabel(message, this);
        text->setObjectName(QStringLiteral("validationPopupText"));
        text->setWordWrap(true);
        text->setFixedWidth(kTextWidth);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QFont font = text->font();
        font.setPixelSize(14);
        text->setFont(font);
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, Qt::white);
        text->setPalette(palette);
        layout->addWidget(text);
        // The size is fixed here, so openPopup can use width and height to keep the callout on
        // screen before it is shown.
        adjustSize();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        // The half-pixel inset keeps the 1-pixel antialiased stroke inside the widget's bounds.
        plate.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.fillPath(plate, QColor(30, 30, 30, 235));
        // A light edge keeps the plate apart from a dark window behind it.
        painter.strokePath(plate, QPen(QColor(255, 255, 255, 70), 1));
    }
};

} // namespace

ZTValidationImageView::ZTValidationImageView(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("oValidationImageView"));
    // Fixed at the 18x18 size hint, two pixels more than the 16x16 pixmap drawn centred in it.
    setFixedSize(sizeHint());
    setAlignment(Qt::AlignCenter);
    setScaledContents(false);
    // Stays hidden until enableWithImage gives it something to show.
    hide();
}

ZTValidationImageView::~ZTValidationImageView()
{
    // The callout is parented to the window, not to this label, so without this it would outlive
    // the mark.
    if (m_popup)
        m_popup->deleteLater();
}

void ZTValidationImageView::enableWithImage(const QString &imageName, const QString &message)
{
    m_imageName = imageName;
    m_message = message;
    // The pixmap is requested at the widget's device pixel ratio, so the 16x16 icon stays sharp on
    // high-density screens.
    setPixmap(ZTIcons::icon(imageName).pixmap(QSize(16, 16), devicePixelRatioF()));
    // Only "ErrorIndicator" is named as an error; any other image name is announced as a warning.
    setAccessibleName(imageName == QLatin1String("ErrorIndicator") ? tr("Błąd") : tr("Ostrzeżenie"));
    setAccessibleDescription(message);
    // A callout open for the former message says the new one.
    if (m_popup) {
        // The callout's label text is fixed when it is built, so a changed message needs a new
        // callout.
        closePopup();
        openPopup();
    }
    show();
}

void ZTValidationImageView::disable()
{
    closePopup();
    hide();
    m_message.clear();
    m_imageName.clear();
    setAccessibleDescription(QString());
    setToolTip(QString());
}

void ZTValidationImageView::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    // Opens only while the application is active, so hovering a mark in a background window shows
    // nothing.
    if (!m_message.isEmpty() && QGuiApplication::applicationState() == Qt::ApplicationActive)
        openPopup();
}

void ZTValidationImageView::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    if (!m_popup)
        return;
    // Fades out; once fully transparent the callout goes.
    QPointer<QWidget> popup = m_popup;
    // m_popup is cleared before the fade starts, so a new hover builds a fresh callout instead of
    // reusing the fading one, and closePopup no longer reaches it.
    m_popup = nullptr;
    // The animation is parented to the callout and uses it as the connection's context, so both go
    // together once close() deletes the callout.
    auto *fade = new QPropertyAnimation(popup, "windowOpacity", popup);
    fade->setDuration(kFadeMilliseconds);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, popup, &QWidget::close);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ZTValidationImageView::openPopup()
{
    // Only one callout at a time, and none without a message.
    if (m_popup || m_message.isEmpty())
        return;
    auto *callout = new Callout(m_message, window());
    // Below the mark, its left edge at the mark's, kept inside the screen.
    QPoint at = mapToGlobal(QPoint(width() / 2 - kMargin, kDistance));
    if (const QScreen *screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        // Clamped to the screen's available area. The max keeps the range valid for a callout
        // wider than the screen, where the right bound would fall left of the left one.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - callout->width())));
        // When the callout would run past the bottom of the screen, it moves above the mark,
        // kMargin clear of the mark's top edge.
        if (at.y() + callout->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - callout->height() - kMargin);
    }
    callout->move(at);
    // Shown fully transparent, then faded to opaque over kFadeMilliseconds.
    callout->setWindowOpacity(0.0);
    callout->show();
    m_popup = callout;
    // m_fade is a QPointer, so it turns null by itself once DeleteWhenStopped deletes the finished
    // animation.
    m_fade = new QPropertyAnimation(callout, "windowOpacity", callout);
    m_fade->setDuration(kFadeMilliseconds);
    m_fade->setEndValue(1.0);
    m_fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ZTValidationImageView::closePopup()
{
    if (m_popup)
        m_popup->close();
    // Cleared even when the QPointer is already null, so openPopup always sees no callout after
    // this.
    m_popup = nullptr;
}
