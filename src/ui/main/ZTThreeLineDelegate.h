#pragma once

#include "ui/common/ZTRowDelegate.h"

// A list row of the main lists: a picture and three lines of text (the first in bold), with
// uniform height.
class ZTThreeLineDelegate : public ZTRowDelegate
{
    Q_OBJECT

public:
    // The three roles of the lines; imageRole gives the picture's name (fallbackImage when the
    // role is 0 or the name has no picture).
    ZTThreeLineDelegate(int line1, int line2, int line3, int imageRole, QString fallbackImage, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_roles[3];
    int m_imageRole;
    QString m_fallbackImage;
};
