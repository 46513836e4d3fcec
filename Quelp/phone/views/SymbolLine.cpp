/*
 * Sets a symbol beside a plain sentence and colours both with the accent of the current look.
 * paintSymbol() works out the colour and the pixmap; it runs at the end of construction and again
 * when the look or the parent changes.
 */
#include "Quelp/phone/views/SymbolLine.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"

#include <QHBoxLayout>
#include <QLabel>

SymbolLine::SymbolLine(const QString &symbol, const QString &text, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_icon(new QLabel(this)),
      m_text(RichLabel::plain(text, this)) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(m_text, 1);
    // The font has to be applied before paintSymbol() runs, since the symbol's side is taken from
    // the text's font height.
    WBFont::apply(m_text, TextStyle::callout);
    setAccessibleName(text);
    paintSymbol();
}

QString SymbolLine::text() const {
    return m_text->text();
}

void SymbolLine::paintSymbol() {
    const QColor accent = Accent::textColor(Palette::lookOf(this));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, accent);
    m_text->setPalette(palette);
    const int side = QFontMetrics(m_text->font()).height();
    // The colour is part of the pixmap, so a new accent needs the symbol rendered again; changing
    // a palette would not recolour it.
    m_icon->setPixmap(Symbols::pixmap(m_symbol, accent, side, devicePixelRatioF()));
}

bool SymbolLine::event(QEvent *event) {
    if (event->type() == WBRoot::lookChangeEvent() || event->type() == QEvent::ParentChange)
        paintSymbol();
    return QWidget::event(event);
}
