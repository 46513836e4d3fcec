/*
 * Puts a picture on the left and three lines of text on the right. Both pictures, the mascot and
 * the symbol, stay in the row for good, and follow() shows one and hides the other according to
 * the look. It runs at the end of the constructor and again on each show or look change, so it
 * must be able to run any number of times.
 */
#include "Quelp/onboarding/StepHeader.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/HeadingLabel.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/menubar/FrogView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
constexpr int frogSize = 124;
constexpr int circleSize = 52;
constexpr int symbolPoints = 26;
} // namespace

StepHeader::StepHeader(int number, const QString &icon, const QString &title,
                       const QString &subtitle, FrogPicture frog, QWidget *parent)
    : QWidget(parent), m_number(number), m_icon(icon), m_frog(frog), m_row(new QHBoxLayout(this)) {
    m_row->setContentsMargins(0, 0, 0, 24);
    m_row->setSpacing(16);
    m_frogView = new FrogView(frog, frogSize, false, this);
    m_symbol = new QLabel(this);
    m_symbol->setFixedSize(circleSize, circleSize);
    m_symbol->setAccessibleName(QString());

    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    QLabel *step = RichLabel::plain(stepText(number), this);
    WBFont::apply(step, TextStyle::caption, FontWeight::semibold);
    WBFont::secondary(step);
    // Made without a parent; it becomes a child of this widget when the column of texts is added
    // to the row below.
    QLabel *heading = new HeadingLabel(title);
    heading->setWordWrap(true);
    WBFont::apply(heading, TextStyle::title);
    QLabel *below = RichLabel::plain(subtitle, this);
    below->setWordWrap(true);
    WBFont::apply(below, TextStyle::body);
    WBFont::secondary(below);
    texts->addWidget(step);
    texts->addWidget(heading);
    texts->addWidget(below);

    m_row->addWidget(m_frogView);
    m_row->addWidget(m_symbol);
    // The stretch of 1 gives the texts all the width the picture leaves, which is where the title
    // and subtitle wrap.
    m_row->addLayout(texts, 1);
    follow();
}

QString StepHeader::stepText(int number) {
    return QStringLiteral("Step ") + QString::number(number) + QStringLiteral(" of 3");
}

bool StepHeader::showsFrog() const {
    // isHidden() reports only this view's own setting, so the answer is right even before the
    // window is shown, when isVisible() would still be false.
    return !m_frogView->isHidden();
}

void StepHeader::follow() {
    const Look look = Palette::lookOf(this);
    m_frogView->setVisible(look.playful);
    m_frogView->setReduceMotion(look.reduceMotion);
    m_symbol->setVisible(!look.playful);
    const Qt::Alignment align = look.playful ? Qt::AlignVCenter : Qt::AlignTop;
    m_row->setAlignment(m_frogView, align);
    m_row->setAlignment(m_symbol, align);
    // The symbol is hidden in the playful look, so its circle isn't redrawn. Switching back to the
    // plain look runs this again and paints it in the current accent.
    if (look.playful)
        return;
    const QColor accent = Accent::textColor(look);
    const qreal ratio = devicePixelRatioF();
    QPixmap circle(QSize(circleSize, circleSize) * ratio);
    circle.setDevicePixelRatio(ratio);
    circle.fill(Qt::transparent);
    QPainter painter(&circle);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor tint = accent;
    tint.setAlphaF(0.12f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint);
    painter.drawEllipse(QRectF(0, 0, circleSize, circleSize));
    // Points to pixels in whole numbers: 26 * 4 / 3 is 34. Centred in the circle of 52, the glyph
    // starts at (52 - 34) / 2 = 9 and ends at 43.
    const int symbol = symbolPoints * 4 / 3;
    const QPixmap glyph = Symbols::pixmap(m_icon, accent, symbol, ratio);
    painter.drawPixmap(QPointF((circleSize - symbol) / 2.0, (circleSize - symbol) / 2.0), glyph);
    painter.end();
    m_symbol->setPixmap(circle);
}

bool StepHeader::event(QEvent *event) {
    const bool handled = QWidget::event(event);
    // The pixel ratio can be different by the time the header is shown, so the circle painted in
    // the constructor is made again.
    if (event->type() == WBRoot::lookChangeEvent() || event->type() == QEvent::Show)
        follow();
    return handled;
}
