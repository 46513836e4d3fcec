/*
 * Draws a button as a single line of link-like text. set() changes the words and their accessible
 * form together, sizeHint() measures them and paintEvent() draws them inside the same margins.
 */
#include "Quelp/usage/views/UsageLinkButton.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/WBFont.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

UsageLinkButton::UsageLinkButton(const QString &title, QWidget *parent) : QAbstractButton(parent) {
    setText(title);
    setAccessibleName(title);
    setFocusPolicy(Qt::StrongFocus);
    // Maximum makes the hinted width the upper limit, so the clickable area doesn't stretch across
    // an empty row.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    WBFont::apply(this, TextStyle::caption);
    WBFont::link(this);
}

void UsageLinkButton::set(const QString &title, const QString &hint) {
    setText(title);
    setAccessibleName(title);
    setAccessibleDescription(hint);
    // A new title changes sizeHint(), so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize UsageLinkButton::sizeHint() const {
    const QFontMetrics metrics(font());
    // The extra 4 and 2 pixels are the margins paintEvent() takes off again, 2 at each side and 1
    // above and below: text 50 wide asks for 54. Change both places together.
    return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 2};
}

QSize UsageLinkButton::minimumSizeHint() const {
    return sizeHint();
}

void UsageLinkButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const Look look = Palette::lookOf(this);
    QColor color = Accent::textColor(look);
    if (isDown())
        color = color.darker(130);
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(rect().adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        // Gives the style the widget's rectangle, state and palette, which it needs to place and
        // colour the focus frame.
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
