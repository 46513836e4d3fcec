/*
 * Paints the text itself, shortened to the width at hand, while the size hints ask for the full
 * text's width and accept almost none.
 */
#include "Quelp/look/ElidedLabel.h"

#include <QPainter>

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    // As wide as the text where there is room, down to nothing where there is not.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setMinimumWidth(1);
    setAccessibleName(text);
}

QSize ElidedLabel::sizeHint() const {
    // Measured from the full text, not the shortened one, so that a squeezed label can grow back
    // when there is room.
    return {fontMetrics().horizontalAdvance(text()) + 2, QLabel::sizeHint().height()};
}

QSize ElidedLabel::minimumSizeHint() const {
    // QLabel's own minimum for unwrapped text is as wide as the text, which would keep a layout
    // from shrinking the label.
    return {1, QLabel::minimumSizeHint().height()};
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}
