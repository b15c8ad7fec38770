/*
 * A bar of choice groups. Each group has a label, a row of checkable buttons and a pop-up button
 * whose menu holds the same choices. setGroups rebuilds every group and records its widgets in a
 * Built entry. fold(), run after each build and each resize, decides for each group whether its
 * buttons or its pop-up show. A choice's state lives in both its button and its menu action.
 * setSelected sets both under m_applying, so selectedStateChanged(checked, identifier, group)
 * comes only from the user. The owner decides exclusivity.
 */
#include "ZTScopeBar.h"

#include "ZTIcons.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>

ZTScopeBar::ZTScopeBar(QWidget *parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("oScopeBar"));
    m_layout->setContentsMargins(0, 2, 0, 2);
    m_layout->setSpacing(2);
    // The bar keeps one height and only grows or shrinks in width.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ZTScopeBar::setGroups(const QList<ZTScopeBarGroup> &groups)
{
    // Everything but the accessory is made anew.
    for (const Built &built : std::as_const(m_built)) {
        // Deleting a widget also takes it out of the layout; the menus go with their pop-ups and
        // the buttons with their boxes.
        for (QWidget *widget : built.widgets)
            delete widget;
        // The button group is a child of the bar itself, so it would outlive the rebuild unless
        // deleted here.
        delete built.buttons;
    }
    m_built.clear();
    // Takes what remains (spacings, the stretch, the accessory's item); the accessory widget
    // itself is kept and added back at the end.
    while (QLayoutItem *item = m_layout->takeAt(0))
        delete item;
    m_groups = groups;
    for (int g = 0; g < m_groups.size(); ++g) {
        const ZTScopeBarGroup &group = m_groups.at(g);
        Built built;
        if (group.hasSeparator) {
            auto *line = new QFrame(this);
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            m_layout->addSpacing(4);
            m_layout->addWidget(line);
            m_layout->addSpacing(4);
            built.widgets << line;
        }
        auto *label = new QLabel(group.label, this);
        m_layout->addWidget(label);
        built.label = label;
        built.widgets << label;

        // The buttons, side by side.
        auto *box = new QWidget(this);
        auto *boxLayout = new QHBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        boxLayout->setSpacing(2);
        auto *buttons = new QButtonGroup(this);
        buttons->setExclusive(false); // the owner decides what stays selected
        // The same choices as a pop-up, for a group in menu mode or one that does not fit.
        auto *popup = new QToolButton(this);
        popup->setObjectName(QStringLiteral("oScopePopup%1").arg(g));
        popup->setPopupMode(QToolButton::InstantPopup);
        popup->setAccessibleName(group.label);
        auto *menu = new QMenu(popup);
        popup->setMenu(menu);
        for (const ZTScopeBarGroup::Item &item : group.items) {
            auto *button = new QToolButton(box);
            // buttonFor finds a button by rebuilding this name. With two items sharing an
            // identifier in one group, only the first is found.
            button->setObjectName(QStringLiteral("oScope_%1_%2").arg(g).arg(item.identifier));
            button->setText(item.name);
            if (!item.image.isEmpty()) {
                button->setIcon(ZTIcons::icon(item.image));
                button->setIconSize(QSize(16, 16));
                button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            }
            button->setCheckable(true);
            button->setAutoRaise(true);
            button->setFocusPolicy(Qt::TabFocus);
            // Neither the button nor its menu action updates the other. Only setSelected keeps
            // both, and the pop-up's text, in step.
            connect(button, &QToolButton::clicked, this, [this, g, id = item.identifier](bool checked) {
                if (!m_applying)
                    emit selectedStateChanged(checked, id, g);
            });
            buttons->addButton(button);
            boxLayout->addWidget(button);
            QAction *choice = menu->addAction(item.name);
            choice->setCheckable(true);
            choice->setData(item.identifier);
            connect(choice, &QAction::triggered, this, [this, g, id = item.identifier](bool checked) {
                if (!m_applying)
                    emit selectedStateChanged(checked, id, g);
            });
        }
        // The label's mnemonic leads to the pop-up, not to the row of buttons.
        label->setBuddy(popup);
        m_layout->addWidget(box);
        m_layout->addWidget(popup);
        box->setVisible(!group.menuMode);
        popup->setVisible(group.menuMode);
        built.buttonBox = box;
        built.buttons = buttons;
        built.popup = popup;
        built.widgets << box << popup;
        m_built << built;
        // Must follow the append, since updatePopupText reads m_built.at(g).
        updatePopupText(g);
    }
    // The stretch pushes the accessory to the right end.
    m_layout->addStretch(1);
    if (m_accessory)
        m_layout->addWidget(m_accessory);
    // Folded before rebuilt is emitted, so listeners see the final visibility.
    fold();
    emit rebuilt();
}

QList<QWidget *> ZTScopeBar::focusChain() const
{
    QList<QWidget *> chain;
    for (const Built &built : m_built) {
        // Hidden buttons and pop-ups are listed too, group by group, with the accessory last.
        for (QAbstractButton *button : built.buttons->buttons())
            chain << button;
        chain << built.popup;
    }
    if (m_accessory)
        chain << m_accessory;
    return chain;
}

void ZTScopeBar::setAccessoryView(QWidget *accessory)
{
    if (m_accessory)
        m_layout->removeWidget(m_accessory);
    m_accessory = accessory;
    if (accessory) {
        accessory->setParent(this);
        m_layout->addWidget(accessory);
    }
}

QAbstractButton *ZTScopeBar::buttonFor(int group, const QString &identifier) const
{
    if (group < 0 || group >= m_built.size())
        return nullptr;
    const QString name = QStringLiteral("oScope_%1_%2").arg(group).arg(identifier);
    for (QAbstractButton *button : m_built.at(group).buttons->buttons())
        if (button->objectName() == name)
            return button;
    return nullptr;
}

void ZTScopeBar::setSelected(int group, const QString &identifier, bool selected)
{
    if (group < 0 || group >= m_built.size())
        return;
    m_applying = true;
    // An unknown identifier changes nothing; menu actions are matched by their data.
    if (QAbstractButton *button = buttonFor(group, identifier))
        button->setChecked(selected);
    for (QAction *choice : m_built.at(group).popup->menu()->actions())
        if (choice->data().toString() == identifier)
            choice->setChecked(selected);
    updatePopupText(group);
    m_applying = false;
}

void ZTScopeBar::updatePopupText(int group)
{
    QStringList chosen;
    for (const QAction *choice : m_built.at(group).popup->menu()->actions())
        if (choice->isChecked())
            chosen << choice->text();
    QToolButton *popup = m_built.at(group).popup;
    // The checked choices' names joined by ", ", or an empty text when none is checked.
    popup->setText(chosen.join(QStringLiteral(", ")));
    // Room for the menu's arrow beside the text, which the style's size leaves out.
    popup->setMinimumWidth(popup->fontMetrics().horizontalAdvance(popup->text()) +
                           popup->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, popup) + 16);
}

bool ZTScopeBar::isSelected(int group, const QString &identifier) const
{
    const QAbstractButton *button = buttonFor(group, identifier);
    return button && button->isChecked();
}

bool ZTScopeBar::isFolded(int group) const
{
    // isHidden, unlike isVisible, reports the bar's own folding even while the bar itself is not
    // shown.
    return group >= 0 && group < m_built.size() && !m_built.at(group).popup->isHidden();
}

void ZTScopeBar::setGroupEnabled(int group, bool enabled)
{
    if (group < 0 || group >= m_built.size())
        return;
    // Covers the separator, the label, the button row and the pop-up alike.
    for (QWidget *widget : m_built.at(group).widgets)
        widget->setEnabled(enabled);
}

bool ZTScopeBar::isGroupEnabled(int group) const
{
    // The label's enabled state stands for the whole group's.
    return group >= 0 && group < m_built.size() && m_built.at(group).label->isEnabled();
}

int ZTScopeBar::fixedWidth(const Built &built) const
{
    // The separator and the label, which show however the group's choices do.
    int width = 0;
    for (QWidget *widget : built.widgets)
        if (widget != built.buttonBox && widget != built.popup)
            width += widget->sizeHint().width() + m_layout->spacing();
    return width;
}

QSize ZTScopeBar::minimumSizeHint() const
{
    // Every group folded: the least the bar needs.
    int width = m_accessory ? m_accessory->sizeHint().width() : 0;
    for (const Built &built : m_built)
        width += fixedWidth(built) + built.popup->sizeHint().width() + m_layout->spacing();
    return QSize(width, QWidget::minimumSizeHint().height());
}

void ZTScopeBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Folding is worked out again on each width change.
    fold();
}

void ZTScopeBar::fold()
{
    if (m_built.isEmpty())
        return;
    // What every group takes unfolded, and what folding each one saves.
    int needed = m_accessory ? m_accessory->sizeHint().width() : 0;
    QList<int> saving;
    for (int g = 0; g < m_built.size(); ++g) {
        const Built &built = m_built.at(g);
        needed += fixedWidth(built);
        const int buttons = built.buttonBox->sizeHint().width();
        const int popup = built.popup->sizeHint().width();
        // A group in menu mode always takes its pop-up's width and saves nothing by folding.
        needed += (m_groups.at(g).menuMode ? popup : buttons) + m_layout->spacing();
        saving << (m_groups.at(g).menuMode ? 0 : buttons - popup);
    }
    QList<bool> folded(m_built.size(), false);
    // Groups fold from the right until the bar fits. With savings 80, 0 and 50, needing 400 in
    // 300: the last group folds (350), the middle one saves nothing, and the first folds (270).
    for (int g = m_built.size() - 1; g >= 0 && needed > width(); --g) {
        if (saving.at(g) > 0) {
            folded[g] = true;
            needed -= saving.at(g);
        }
    }
    for (int g = 0; g < m_built.size(); ++g) {
        // Groups in menu mode always show the pop-up, however wide the bar is.
        const bool popup = m_groups.at(g).menuMode || folded.at(g);
        m_built.at(g).buttonBox->setVisible(!popup);
        m_built.at(g).popup->setVisible(popup);
    }
}
