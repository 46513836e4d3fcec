/*
 * Shows the rows worked out by TabProtectionPresenter, and beside them a separate note about
 * Safari's warning. The list fixes its texts in the constructor and keeps the model, because
 * colour() needs each row's symbol and warn flag whenever the look changes. Both widgets redraw
 * their symbols on a show or a look change, but only the list also colours itself at once in its
 * constructor. New tab data needs a new list, as nothing here updates the rows.
 */
#include "Quelp/onboarding/TabProtectionList.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// One line of plain text, cut with an ellipsis when the row is too narrow.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString &text, QWidget *parent) : QLabel(parent), m_full(text) {
        setTextFormat(Qt::PlainText);
        setText(text);
        // Ignored lets the layout disregard the text's natural width, so a long chat title can't
        // widen the row. The minimum of 40 keeps a little of it in view.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setMinimumWidth(40);
    }
    QSize sizeHint() const override {
        return {QFontMetrics(font()).horizontalAdvance(m_full) + 2, QLabel::sizeHint().height()};
    }

protected:
    // Cuts the full text afresh on every paint, so a wider row brings back what a narrow one hid.
    // It draws the text itself and doesn't call QLabel, which would clip the line without an
    // ellipsis.
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        const QString shown =
            QFontMetrics(font()).elidedText(m_full, Qt::ElideRight, contentsRect().width());
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
    }

private:
    QString m_full;
};

// Changes only the text colour, starting from the widget's own palette so that its other roles
// survive.
void setColour(QWidget *widget, const QColor &color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

} // namespace

TabProtectionList::TabProtectionList(const BrowserHello &hello, BrowserKind browser,
                                     QWidget *parent)
    : QWidget(parent), m_model(TabProtectionPresenter::present(hello, browser)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 0);
    column->setSpacing(4);
    QLabel *title = RichLabel::plain(TabProtectionPresenter::title, this);
    WBFont::apply(title, TextStyle::caption, FontWeight::semibold);
    WBFont::secondary(title);
    column->addWidget(title);

    // With no rows the title still shows, with nothing listed under it.
    for (const TabRow &tab : m_model.rows) {
        auto *row = new QWidget(this);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        auto *symbol = new QLabel(row);
        auto *text = new ElidedLabel(tab.text, row);
        WBFont::apply(text, TextStyle::caption);
        QLabel *status = RichLabel::plain(tab.status, row);
        // The status never wraps and has no stretch, so when space runs short it is the tab's text
        // that gives way.
        status->setWordWrap(false);
        WBFont::apply(status, TextStyle::caption);
        line->addWidget(symbol, 0, Qt::AlignVCenter);
        line->addWidget(text, 1);
        line->addSpacing(4);
        line->addWidget(status, 0, Qt::AlignVCenter);
        // The row speaks as a whole, with the presenter's sentence instead of the shortened text
        // on screen.
        row->setAccessibleName(tab.spoken);
        column->addWidget(row);
        // Both lists grow once per row, in the model's order. colour() uses one index for all
        // three, so a row added without its labels would break the match.
        m_symbols.append(symbol);
        m_statuses.append(status);
    }
    // Without advice no label is made and m_advice stays null, which colour() checks.
    if (m_model.advice) {
        m_advice = RichLabel::plain(*m_model.advice, this);
        m_advice->setWordWrap(true);
        WBFont::apply(m_advice, TextStyle::caption);
        column->addWidget(m_advice);
    }
    colour();
}

void TabProtectionList::colour() {
    const Look look = Palette::lookOf(this);
    for (int i = 0; i < m_model.rows.size(); ++i) {
        const TabRow &tab = m_model.rows[i];
        const QColor symbolColour = tab.warn ? Palette::orange(look) : Accent::textColor(look);
        // The symbol is as tall as a line of the status text, so the two match whatever size the
        // caption font has.
        const int size = QFontMetrics(m_statuses[i]->font()).height();
        m_symbols[i]->setPixmap(
            Symbols::pixmap(tab.symbol, symbolColour, size, devicePixelRatioF()));
        setColour(m_statuses[i], tab.warn ? Palette::orange(look) : Palette::secondaryText(look));
    }
    if (m_advice)
        setColour(m_advice, Palette::orange(look));
}

bool TabProtectionList::event(QEvent *event) {
    const bool handled = QWidget::event(event);
    if (event->type() == WBRoot::lookChangeEvent() || event->type() == QEvent::Show)
        colour();
    return handled;
}

SafariWarningNote::SafariWarningNote(QWidget *parent) : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto *headingRow = new QHBoxLayout;
    headingRow->setSpacing(4);
    m_symbol = new QLabel(this);
    QLabel *heading = RichLabel::plain(SafariWarningText::heading(), this);
    WBFont::apply(heading, TextStyle::caption, FontWeight::semibold);
    headingRow->addWidget(m_symbol);
    headingRow->addWidget(heading, 1);
    column->addLayout(headingRow);
    auto *body = new QLabel(this);
    // Rich text is set outright so that the label doesn't have to guess the format. It depends on
    // bodyRichText() having escaped the quote and the explanation.
    body->setTextFormat(Qt::RichText);
    body->setText(SafariWarningText::bodyRichText());
    body->setWordWrap(true);
    WBFont::apply(body, TextStyle::caption);
    WBFont::secondary(body);
    column->addWidget(body);
    // Uses the plain body, so a screen reader isn't given tags or escaped characters.
    setAccessibleName(SafariWarningText::heading() + QStringLiteral(". ") +
                      SafariWarningText::bodyPlain());
}

bool SafariWarningNote::event(QEvent *event) {
    const bool handled = QWidget::event(event);
    // The symbol is drawn only here, so the label stays empty until the note is first shown.
    if (event->type() == WBRoot::lookChangeEvent() || event->type() == QEvent::Show) {
        const int size = QFontMetrics(m_symbol->font()).height();
        m_symbol->setPixmap(Symbols::pixmap(QStringLiteral("info.circle"),
                                            Palette::primaryText(Palette::lookOf(this)), size,
                                            devicePixelRatioF()));
    }
    return handled;
}
