/*
 * Builds the card's widgets once, then keeps them current: the meter's signals call refresh(),
 * which has the presenter make a new model, stops if it equals the one shown, and otherwise hands
 * it to showMainLine() and showModel(). The compact and full forms build different labels, so the
 * pointers of the other form stay null and are tested before use. The red of the limit row is
 * redone when the look changes, and the minimum height whenever the texts or the size change.
 */
#include "Quelp/usage/views/UsageCard.h"

#include "Quelp/look/HeadingLabel.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/MonoDigitsLabel.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBAnimation.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/usage/UsageMeter.h"
#include "Quelp/usage/views/Theme.h"
#include "Quelp/usage/views/UsageLayout.h"
#include "Quelp/usage/views/UsageLinkButton.h"
#include "Quelp/usage/views/UsageProgress.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <optional>

namespace {

QLabel *wrapping(const QString &text, QWidget *parent) {
    QLabel *label = RichLabel::plain(text, parent);
    label->setWordWrap(true);
    return label;
}

// A line of counts and times: its numbers keep their width as they change.
QLabel *wrappingNumbers(QWidget *parent) {
    auto *label = new MonoDigitsLabel(QString(), parent);
    label->setWordWrap(true);
    return label;
}

// The count a main line starts with ("12 messages since 2:41 PM" -> 12); a line without one
// ("No messages in the last 5 hours") has none to roll.
const QRegularExpression &figurePattern() {
    // Compiled on first use and shared by firstFigure() and withFigure(), so both agree on what
    // counts as the leading figure.
    static const QRegularExpression pattern(QStringLiteral("^\\d+"));
    return pattern;
}

// Gives nothing for a line that starts with other text, and also for digits too large for an int:
// "99999999999 messages" matches, but toInt() fails, so such a line is shown without rolling.
std::optional<int> firstFigure(const QString &line) {
    const QRegularExpressionMatch match = figurePattern().match(line);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const int figure = match.captured().toInt(&ok);
    return ok ? std::optional<int>(figure) : std::nullopt;
}

// The line with its leading count replaced by `figure`.
QString withFigure(const QString &line, int figure) {
    // The pattern is matched against the line passed in, so only its leading digits give way: "20
    // messages since 2:41 PM" with 15 becomes "15 messages since 2:41 PM", the time untouched.
    const QRegularExpressionMatch match = figurePattern().match(line);
    if (!match.hasMatch())
        return line;
    QString shown = line;
    shown.replace(match.capturedStart(), match.capturedLength(), QString::number(figure));
    return shown;
}

} // namespace

// The meter is held by reference and read on every refresh, so it must stay alive while the card
// can still refresh. build() has to come first because refresh() writes into the labels it makes.
UsageCard::UsageCard(UsageMeter &meter, UsageServiceID service, bool compact, UsageViewSetup setup,
                     QWidget *parent)
    : QWidget(parent), m_meter(meter), m_service(service), m_compact(compact),
      m_setup(std::move(setup)) {
    build();
    connect(&m_meter, &UsageMeter::recordsChanged, this, &UsageCard::refresh);
    connect(&m_meter, &UsageMeter::nowChanged, this, &UsageCard::refresh);
    refresh();
}

void UsageCard::build() {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(m_compact ? 3 : 6);

    // Made without a parent; adding it to the column below gives it to the card, which then owns
    // it.
    m_heading = new HeadingLabel(displayName(m_service));
    m_heading->setWordWrap(true);
    WBFont::apply(m_heading, m_compact ? TextStyle::subheadline : TextStyle::headline,
                  FontWeight::semibold);
    WBFont::secondary(m_heading);
    m_column->addWidget(m_heading);

    m_limitRow = new QWidget(this);
    auto *limitRow = new QHBoxLayout(m_limitRow);
    limitRow->setContentsMargins(0, 0, 0, 0);
    limitRow->setSpacing(5);
    m_limitSymbol = new QLabel(m_limitRow);
    m_limitSymbol->setAlignment(Qt::AlignTop);
    m_limitLine = wrapping(QString(), m_limitRow);
    WBFont::apply(m_limitLine, TextStyle::callout, FontWeight::semibold);
    limitRow->addWidget(m_limitSymbol, 0, Qt::AlignTop);
    limitRow->addWidget(m_limitLine, 1);
    m_column->addWidget(m_limitRow);

    m_mainLine = wrappingNumbers(this);
    WBFont::apply(m_mainLine, m_compact ? TextStyle::body : TextStyle::title2, FontWeight::semibold,
                  true);
    m_column->addWidget(m_mainLine);

    // One branch runs per card, for good. The second and small lines are made together, so
    // showModel() tests only m_secondLine before it uses both.
    if (m_compact) {
        m_caption = wrapping(QString(), this);
        WBFont::apply(m_caption, TextStyle::caption);
        WBFont::secondary(m_caption);
        m_column->addWidget(m_caption);
    } else {
        m_secondLine = wrappingNumbers(this);
        WBFont::apply(m_secondLine, TextStyle::title3, FontWeight::medium, true);
        m_column->addWidget(m_secondLine);
        m_smallLine = wrapping(QString(), this);
        WBFont::apply(m_smallLine, TextStyle::caption);
        WBFont::secondary(m_smallLine);
        m_column->addWidget(m_smallLine);
    }

    // The bars get a column of their own, so bars created later by showModel() still land above
    // the button.
    m_barColumn = new QVBoxLayout;
    m_barColumn->setContentsMargins(0, 0, 0, 0);
    m_barColumn->setSpacing(m_compact ? 3 : 6);
    m_column->addLayout(m_barColumn);

    if (!m_compact) {
        m_column->addSpacing(2);
        m_button = new UsageLinkButton(usagePageButton(m_service), this);
        connect(m_button, &QAbstractButton::clicked, this, [this] {
            // The address is read from the model at the click, not captured here, so the button
            // follows the latest model. Without an openURL function a click does nothing.
            if (m_setup.openURL && m_model.button)
                m_setup.openURL(m_model.button->url);
        });
        m_column->addWidget(m_button, 0, Qt::AlignLeft);
    }
    setAccessibleName(displayName(m_service));
}

void UsageCard::refresh() {
    const QDateTime now = m_setup.now ? m_setup.now() : QDateTime::currentDateTime();
    UsageCardModel model = UsageCardPresenter::present(
        m_meter.snapshot(m_service), m_compact, UsageCardPresenter::timeText(now, m_setup.zone));
    // An equal model ends here, so a clock tick that changes no words leaves the layout and a
    // running roll alone. m_filled lets the first model through whatever it holds.
    if (m_filled && model == m_model)
        return;
    const bool filled = m_filled;
    // Taken before m_model is replaced, since showMainLine() compares the old key with the new
    // one.
    const int previousKey = m_model.rollKey;
    m_filled = true;
    m_model = std::move(model);
    // The first main line is set directly: there is no earlier figure to roll from.
    if (filled)
        showMainLine(previousKey);
    else
        m_mainLine->setText(m_model.mainLine);
    showModel();
}

void UsageCard::showMainLine(int previousKey) {
    // Read from the label, not from the old model, so an interrupted roll goes on from what is on
    // screen: a roll from 12 to 20 that has reached 15 when 21 arrives continues from 15 to 21.
    const std::optional<int> before = firstFigure(m_mainLine->text());
    const std::optional<int> after = firstFigure(m_model.mainLine);
    if (m_roll)
        m_roll->stop(); // deleted when stopped
    // A roll needs a changed key and two different leading figures. Going from "12 messages…" to
    // "No messages…" has no figure to end on, so the new line is set at once.
    if (m_model.rollKey == previousKey || !before || !after || *before == *after) {
        m_mainLine->setText(m_model.mainLine);
        return;
    }
    // rolledFigure() has to report the figure on screen before an animation of that property
    // begins.
    m_figure = *before;
    // Without motion the figure is set at once, which shows the new line.
    m_roll = WBAnimation::animate(this, this, "rolledFigure", *after);
}

// Each animation step comes through here. The figure is put into the new model's line, so the rest
// of the wording is already the new one while the number still moves.
void UsageCard::setRolledFigure(int figure) {
    m_figure = figure;
    m_mainLine->setText(withFigure(m_model.mainLine, figure));
}

// A missing optional line is hidden as well as emptied, so it takes no room in the column. The
// main line is left out because refresh() has already dealt with it.
void UsageCard::showModel() {
    m_limitRow->setVisible(m_model.limitLine.has_value());
    m_limitLine->setText(m_model.limitLine.value_or(QString()));
    if (m_caption) {
        m_caption->setVisible(m_model.caption.has_value());
        m_caption->setText(m_model.caption.value_or(QString()));
    }
    if (m_secondLine) {
        m_secondLine->setVisible(m_model.secondLine.has_value());
        m_secondLine->setText(m_model.secondLine.value_or(QString()));
        m_smallLine->setVisible(m_model.smallLine.has_value());
        m_smallLine->setText(m_model.smallLine.value_or(QString()));
    }
    if (m_button && m_model.button)
        m_button->set(m_model.button->title, m_model.button->hint);

    // One bar per learned limit, kept by scope so that a moving value animates.
    bool sameScopes = m_bars.size() == m_model.bars.size();
    // Scopes are compared by position, so the same limits in another order also count as a change
    // and rebuild all the bars.
    for (int i = 0; sameScopes && i < m_bars.size(); ++i)
        sameScopes = m_bars[i]->bar()->model().scope == m_model.bars[i].scope;
    if (sameScopes) {
        for (int i = 0; i < m_bars.size(); ++i)
            m_bars[i]->set(m_model.bars[i]);
    } else {
        for (UsageProgress *old : m_bars) {
            // deleteLater() acts only once control is back in the event loop; hiding the old bars
            // now keeps them from taking room beside the new ones until then.
            old->hide();
            old->deleteLater();
        }
        m_bars.clear();
        for (const UsageBarModel &bar : m_model.bars) {
            auto *progress = new UsageProgress(bar, m_compact, this);
            m_barColumn->addWidget(progress);
            m_bars.append(progress);
            WBFont::restyle(progress, Palette::lookOf(this)); // the root styled the others
        }
    }
    colour();
    // Comes after the texts and bars are in place, because the height is worked out from them.
    UsageLayout::keepWrappedHeight(this);
    updateGeometry();
}

// The symbol is a pixmap with its colour drawn in, so unlike the text it has to be made again for
// a new red. Its size follows the height of the limit line's font, and the pixel ratio is passed
// along for scaled screens.
void UsageCard::colour() {
    const Look look = Palette::lookOf(this);
    const QColor red = Theme::color(UsageLevel::red, look);
    QPalette palette = m_limitLine->palette();
    palette.setColor(QPalette::WindowText, red);
    m_limitLine->setPalette(palette);
    const int size = QFontMetrics(m_limitLine->font()).height();
    m_limitSymbol->setPixmap(Symbols::pixmap(QStringLiteral("exclamationmark.circle.fill"), red,
                                             size, devicePixelRatioF()));
}

bool UsageCard::event(QEvent *event) {
    // The event still goes on to QWidget after the colours are redone, so its normal handling is
    // kept.
    if (event->type() == WBRoot::lookChangeEvent() || event->type() == QEvent::Show)
        colour();
    return QWidget::event(event);
}

void UsageCard::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // At a smaller width the lines wrap into more rows, so the height is worked out again once the
    // new size is in force.
    UsageLayout::keepWrappedHeight(this);
}
