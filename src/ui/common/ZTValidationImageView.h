#pragma once

#include <QLabel>
#include <QPointer>

class QPropertyAnimation;

// The mark beside a field: the warning or error image, and the check's message in a small dark
// callout that fades in below the mark while the mouse is over it. The message is also the
// mark's accessible description, so that a screen reader says it.
class ZTValidationImageView : public QLabel
{
    Q_OBJECT

public:
    // Where the callout goes; 12 places it automatically (below the mark, inside the screen).
    static constexpr int kAutomaticPosition = 12;

    explicit ZTValidationImageView(QWidget *parent = nullptr);
    ~ZTValidationImageView() override;

    // Shows the image ("WarningIndicator" or "ErrorIndicator") with the message.
    void enableWithImage(const QString &imageName, const QString &message);
    // Closes the callout, hides the mark and forgets the message.
    void disable();

    QString message() const { return m_message; }
    QString imageName() const { return m_imageName; }
    int preferredPosition() const { return m_preferredPosition; }
    void setPreferredPosition(int position) { m_preferredPosition = position; }
    // The open callout, if any.
    QWidget *popup() const { return m_popup; }

    QSize sizeHint() const override { return {18, 18}; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void openPopup();
    void closePopup();

    QString m_message;
    QString m_imageName;
    int m_preferredPosition = kAutomaticPosition;
    QPointer<QWidget> m_popup;
    QPointer<QPropertyAnimation> m_fade;
};
