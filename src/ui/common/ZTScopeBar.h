#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QToolButton;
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
        QString image = {}; // shown before the name (a label's "Tag"); none by default
    };

    QString label;
    bool hasSeparator = false;
    Selection selection = Selection::One;
    bool menuMode = false; // shown as a pop-up menu instead of buttons
    QList<Item> items;
};

// A bar above a list that narrows what it shows: groups of checkable buttons, a separator before a
// group that asks for one, and an accessory at the right end (the sort control). A group in menu
// mode is always a pop-up button; where the buttons do not fit, the groups from the last one on
// fold into pop-ups too, so that a narrow window keeps every choice. It keeps no rules of its
// own: a click is reported, and whoever owns the bar decides what stays selected.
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
    // The button of an item (null when unknown); what tests and keys press.
    QAbstractButton *buttonFor(int group, const QString &identifier) const;
    // Whether the group shows as a pop-up now.
    bool isFolded(int group) const;
    // What takes the keyboard in the bar, left to right (buttons, pop-ups, the accessory).
    QList<QWidget *> focusChain() const;

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

signals:
    // The bar was built anew (its widgets are new).
    void rebuilt();
    // The user chose or dropped an item.
    void selectedStateChanged(bool selected, const QString &identifier, int group);

private:
    struct Built
    {
        QWidget *label = nullptr;
        QWidget *buttonBox = nullptr;
        QButtonGroup *buttons = nullptr;
        class QToolButton *popup = nullptr;
        QList<QWidget *> widgets;
    };

    // Folds the groups that do not fit into pop-ups, from the last.
    void fold();
    int fixedWidth(const Built &built) const;
    void updatePopupText(int group);

    QHBoxLayout *m_layout;
    QList<ZTScopeBarGroup> m_groups;
    QList<Built> m_built;
    QPointer<QWidget> m_accessory;
    bool m_applying = false;
};
