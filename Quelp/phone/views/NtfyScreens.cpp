/*
 * Builds two mock app screens from small painted widgets stacked in the column that MiniPhone
 * provides. The text widgets are labels that keep their full text and draw a shrunken or cut copy
 * of it, so topic() returns the whole name whatever is visible. Colours come from the current look
 * at paint time, while sizes are fixed at construction. The subscribe screen keeps a pointer to
 * its topic field alone, the one part that changes later.
 */
#include "Quelp/phone/views/NtfyScreens.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/phone/views/PhoneViewTexts.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr qreal ringWidth = 2.5;

// Both highlight rings use this: the accent's text colour with its alpha set to 60 %, so what lies
// behind shows through.
QColor ringColor(const Look &look) {
    QColor color = Accent::textColor(look);
    color.setAlphaF(0.6f);
    return color;
}

// A fixed system font of the given points: the drawn screens keep their size whatever the text
// size.
QFont fixedFont(qreal points, QFont::Weight weight, bool monospaced) {
    // QFont() is the application's default font; its size and weight, like those of the monospaced
    // one, are replaced below.
    QFont font = monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

// The app's "+" button, 24 points across, with its highlight ring 4 points beyond it.
class AddButtonMark : public QWidget {
public:
    // The widget is 35 by 35: the 24-point disc, 4 points on either side to the ring, and 3 more
    // for the stroke.
    explicit AddButtonMark(QWidget *parent) : QWidget(parent) { setFixedSize(outer, outer); }

protected:
    void paintEvent(QPaintEvent *) override {
        const Look look = Palette::lookOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(width() / 2.0, height() / 2.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Accent::fillColor(look));
        painter.drawEllipse(centre, button / 2.0, button / 2.0);
        const int plus = 13;
        // The target rectangle uses whole numbers: the centre 17.5 becomes 17, less 13 / 2 = 6
        // gives 11. The device pixel ratio is passed along so that the symbol can be made for the
        // display's real resolution.
        painter.drawPixmap(
            QRect(int(centre.x()) - plus / 2, int(centre.y()) - plus / 2, plus, plus),
            Symbols::pixmap(QStringLiteral("plus"), Qt::white, plus, devicePixelRatioF()));
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ringColor(look), ringWidth));
        // The middle of the stroke runs at radius 12 + 4 = 16 and its outer edge at 17.25, just
        // inside the widget's half width of 17.5.
        const qreal ring = button / 2.0 + 4;
        painter.drawEllipse(centre, ring, ring);
    }

private:
    static constexpr int button = 24;
    static constexpr int outer = button + 2 * 4 + 3; // the ring and its stroke
};

// A line of the drawn screen in a text style: at the larger text sizes it shrinks to fit the
// small screen (down to 60 %) before it is cut.
class FitLabel : public QLabel {
public:
    FitLabel(const QString &text, QWidget *parent) : QLabel(text, parent) {
        setTextFormat(Qt::PlainText);
        setWordWrap(false);
        // Ignored lets the layout give the label less width than its text asks for; paintEvent
        // then copes with what does not fit.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    // An unwrapped QLabel would ask for its full text width as the minimum and so hold the column
    // wide. Zero width lifts that, while the height stays that of the unshrunk font, so the row
    // does not move when the text shrinks.
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // Shrinking starts from the font the screen gave this label, and the text is then measured
        // in the shrunken font, so it is cut only if it is still too wide at the lower limit.
        const QFont shown = WBFont::shrunkToFit(font(), text(), width(), 0.6);
        painter.setFont(shown);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(shown).elidedText(text(), Qt::ElideRight, width()));
    }
};

// A grey bar standing for a list row.
class PlaceholderRow : public QWidget {
public:
    explicit PlaceholderRow(QWidget *parent) : QWidget(parent) {
        setFixedHeight(10);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = Palette::secondaryText(Palette::lookOf(this));
        // Sets the alpha on a local copy of the secondary text colour, so the bar follows the look
        // but stays faint.
        fill.setAlphaF(0.2f);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 3, 3);
        painter.fillPath(path, fill);
    }
};

// The topic field: the channel name in a thin rounded outline. The desktop's monospaced font is
// wider than the one the screen was drawn for: the name shrinks to fit the field before it is cut.
class TopicField : public QLabel {
public:
    explicit TopicField(QWidget *parent) : QLabel(parent) {
        // By default a QLabel guesses the format, and a topic that looks like markup would then be
        // measured as rich text while paintEvent draws it literally.
        setTextFormat(Qt::PlainText);
        setFont(fixedFont(8, QFont::Normal, true));
        // The margins count in the size hint and also shape contentsRect(), which keeps the
        // painted name 4 points clear of the outline's edge.
        setContentsMargins(4, 4, 4, 4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor line = Palette::secondaryText(Palette::lookOf(this));
        line.setAlphaF(0.6f);
        painter.setPen(QPen(line, 1));
        // Half a point inwards puts the 1-point line wholly inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);

        // The name gets the width without both margins: a field 80 points wide leaves 72, and both
        // the shrinking and the cutting go by that figure.
        const QRect inside = contentsRect();
        const QFont shown = WBFont::shrunkToFit(font(), text(), inside.width(), 0.7);
        painter.setFont(shown);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(shown).elidedText(text(), Qt::ElideRight, inside.width()));
    }
};

// The app's "Subscribe" button across the screen, ringed 3 points beyond it.
class SubscribeMark : public QWidget {
public:
    explicit SubscribeMark(QWidget *parent) : QWidget(parent) {
        setFont(fixedFont(9, QFont::DemiBold, false));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The font has to be set before this line, as the height is measured from it: a text
        // height of 12 gives 12 + 10 of padding + 10 for the ring = 32.
        setFixedHeight(QFontMetrics(font()).height() + 2 * 5 + 2 * margin);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        const Look look = Palette::lookOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The button is inset by 5 on each side. The ring runs 3 points outside it and half its
        // stroke adds 1.25, so it reaches 4.25 and is not clipped.
        const QRectF button = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
        QPainterPath path;
        path.addRoundedRect(button, 5, 5);
        painter.fillPath(path, Accent::fillColor(look));
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(button, Qt::AlignCenter, PhoneViewTexts::subscribeButton());
        painter.setPen(QPen(ringColor(look), ringWidth));
        painter.drawRoundedRect(button.adjusted(-3, -3, 3, 3), 7, 7);
    }

private:
    static constexpr int margin = 3 + 2; // the ring and its stroke
};

} // namespace

NtfyHomeScreen::NtfyHomeScreen(QWidget *parent) : MiniPhone(parent) {
    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(2);
    auto *name = new FitLabel(PhoneViewTexts::ntfyAppName(), this);
    WBFont::apply(name, TextStyle::caption2, FontWeight::bold);
    // The stretch of 1 gives the name whatever the button leaves: 80 points inside the screen's
    // margins, less 35 for the button and 2 for the gap, make 43.
    bar->addWidget(name, 1, Qt::AlignVCenter);
    bar->addWidget(new AddButtonMark(this), 0, Qt::AlignVCenter);
    screen()->addLayout(bar);
    screen()->addWidget(new PlaceholderRow(this));
    screen()->addWidget(new PlaceholderRow(this));
}

NtfySubscribeScreen::NtfySubscribeScreen(const QString &shortTopic, QWidget *parent)
    : MiniPhone(parent), m_topic(new TopicField(this)) {
    // Clears the top and centre alignment set by MiniPhone: this column is to fill the whole
    // screen, with the stretch below taking the spare height and the button at the bottom.
    screen()->setAlignment(Qt::Alignment());
    auto *label = new FitLabel(PhoneViewTexts::topicFieldLabel(), this);
    WBFont::apply(label, TextStyle::caption2);
    screen()->addWidget(label);
    screen()->addWidget(m_topic);
    screen()->addStretch();
    screen()->addWidget(new SubscribeMark(this));
    // The field already exists, made in the initialiser list, so the first name takes the same
    // path as later ones.
    setTopic(shortTopic);
}

void NtfySubscribeScreen::setTopic(const QString &shortTopic) {
    // QLabel::setText also asks for a new layout and a repaint, so nothing more is needed here.
    m_topic->setText(shortTopic);
}

QString NtfySubscribeScreen::topic() const {
    return m_topic->text();
}
