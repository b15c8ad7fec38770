#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QHBoxLayout;

// One group of a scope bar: a label, its items (identifier and title) and whether one or several
// of them may be chosen at a time.
struct ZTScopeBarGroup
{
    enum class Selection { One, Several };
    struct Item
    {
        QString identifier;
        QString name;
    };

    QString label;
    bool hasSeparator = false;
    Selection selection = Selection::One;
    bool menuMode = false; // shown as a pop-up menu instead of buttons
    QList<Item> items;
};

// A bar above a list that narrows what it shows: groups of checkable buttons (or a pop-up for a
// group in menu mode), a separator before a group that asks for one, and an accessory at the
// right end (the sort control). It keeps no rules of its own: a click is reported, and whoever
// owns the bar decides what stays selected.
class ZTScopeBar : public QWidget
{
    Q_OBJECT

public:
    explicit ZTScopeBar(QWidget *parent = nullptr);

    // Builds the bar anew from the groups; every item starts deselected.
    void setGroups(const QList<ZTScopeBarGroup> &groups);
    const QList<ZTScopeBarGroup> &groups() const { return m_groups; }
    void setAccessoryView(QWidget *accessory);

    // Changes what is shown without reporting it.
    void setSelected(int group, const QString &identifier, bool selected);
    bool isSelected(int group, const QString &identifier) const;
    void setGroupEnabled(int group, bool enabled);
    bool isGroupEnabled(int group) const;
    // The button of an item (null in menu mode or when unknown); what tests and keys press.
    QAbstractButton *buttonFor(int group, const QString &identifier) const;

signals:
    // The user chose or dropped an item.
    void selectedStateChanged(bool selected, const QString &identifier, int group);

private:
    struct Built
    {
        QWidget *label = nullptr;
        QButtonGroup *buttons = nullptr;
        QComboBox *menu = nullptr;
        QList<QWidget *> widgets;
    };

    QHBoxLayout *m_layout;
    QList<ZTScopeBarGroup> m_groups;
    QList<Built> m_built;
    QPointer<QWidget> m_accessory;
    bool m_applying = false;
};
