#include "ZTScopeBar.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

ZTScopeBar::ZTScopeBar(QWidget *parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("oScopeBar"));
    m_layout->setContentsMargins(0, 2, 0, 2);
    m_layout->setSpacing(2);
}

void ZTScopeBar::setGroups(const QList<ZTScopeBarGroup> &groups)
{
    // Everything but the accessory is made anew.
    for (const Built &built : std::as_const(m_built)) {
        for (QWidget *widget : built.widgets)
            delete widget;
        delete built.buttons;
    }
    m_built.clear();
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        delete item;
    }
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
        if (group.menuMode) {
            auto *menu = new QComboBox(this);
            menu->setObjectName(QStringLiteral("oScopeGroup%1").arg(g));
            for (const ZTScopeBarGroup::Item &item : group.items)
                menu->addItem(item.name, item.identifier);
            label->setBuddy(menu);
            connect(menu, &QComboBox::activated, this, [this, menu, g](int index) {
                if (!m_applying)
                    emit selectedStateChanged(true, menu->itemData(index).toString(), g);
            });
            m_layout->addWidget(menu);
            built.menu = menu;
            built.widgets << menu;
        } else {
            auto *buttons = new QButtonGroup(this);
            buttons->setExclusive(false); // the owner decides what stays selected
            for (const ZTScopeBarGroup::Item &item : group.items) {
                auto *button = new QToolButton(this);
                button->setObjectName(QStringLiteral("oScope_%1_%2").arg(g).arg(item.identifier));
                button->setText(item.name);
                button->setCheckable(true);
                button->setAutoRaise(true);
                button->setFocusPolicy(Qt::TabFocus);
                connect(button, &QToolButton::clicked, this, [this, g, id = item.identifier](bool checked) {
                    if (!m_applying)
                        emit selectedStateChanged(checked, id, g);
                });
                buttons->addButton(button);
                m_layout->addWidget(button);
                built.widgets << button;
            }
            built.buttons = buttons;
        }
        m_built << built;
    }
    m_layout->addStretch(1);
    if (m_accessory)
        m_layout->addWidget(m_accessory);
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
    if (group < 0 || group >= m_built.size() || !m_built.at(group).buttons)
        return nullptr;
    for (QAbstractButton *button : m_built.at(group).buttons->buttons())
        if (button->objectName() == QStringLiteral("oScope_%1_%2").arg(group).arg(identifier))
            return button;
    return nullptr;
}

void ZTScopeBar::setSelected(int group, const QString &identifier, bool selected)
{
    if (group < 0 || group >= m_built.size())
        return;
    m_applying = true;
    if (QComboBox *menu = m_built.at(group).menu) {
        if (selected)
            menu->setCurrentIndex(menu->findData(identifier));
    } else if (QAbstractButton *button = buttonFor(group, identifier)) {
        button->setChecked(selected);
    }
    m_applying = false;
}

bool ZTScopeBar::isSelected(int group, const QString &identifier) const
{
    if (group < 0 || group >= m_built.size())
        return false;
    if (QComboBox *menu = m_built.at(group).menu)
        return menu->currentData().toString() == identifier;
    const QAbstractButton *button = buttonFor(group, identifier);
    return button && button->isChecked();
}

void ZTScopeBar::setGroupEnabled(int group, bool enabled)
{
    if (group < 0 || group >= m_built.size())
        return;
    for (QWidget *widget : m_built.at(group).widgets)
        widget->setEnabled(enabled);
}

bool ZTScopeBar::isGroupEnabled(int group) const
{
    return group >= 0 && group < m_built.size() && m_built.at(group).label->isEnabled();
}
