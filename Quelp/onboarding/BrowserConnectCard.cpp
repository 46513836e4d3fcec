/*
 * Turns what the data callbacks report about one browser's add-on into a status, a Connect button
 * and, where they apply, help texts and a checklist. Data takes one path: input() gathers a
 * snapshot, BrowserCardPresenter::present() makes a model of it, and refresh() calls rebuild()
 * when the model has to be drawn anew. rebuild() discards the whole content and the add functions
 * make it again from m_model. m_showExtras and m_copied live outside that model, so code that
 * changes them clears m_filled before refresh(). colour() works on label lists that rebuild()
 * empties and refills.
 */
#include "Quelp/onboarding/BrowserConnectCard.h"

#include "Quelp/look/Accent.h"
#include "Quelp/look/BoldText.h"
#include "Quelp/look/Card.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/onboarding/SafariHowToPicture.h"
#include "Quelp/onboarding/TabProtectionList.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Interval of the timer that runs while the card is visible.
constexpr int tickMs = 2000;
// How long the copy button keeps its confirmation before it returns to the normal label.
constexpr int copiedMs = 2000;

// A box on a rounded, faintly tinted rectangle: the checklist (orange) and the folder's path.
class TintedBox : public QWidget {
public:
    TintedBox(bool orange, qreal radius, QWidget *parent)
        : QWidget(parent), m_orange(orange), m_radius(radius) {}

protected:
    void paintEvent(QPaintEvent *) override {
        // The look is asked for at each paint, so a repaint is enough to follow a change of
        // colours.
        const Look look = Palette::lookOf(this);
        QColor fill = m_orange ? Palette::orange(look) : Palette::secondaryText(look);
        fill.setAlphaF(0.12f);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), m_radius, m_radius);
        painter.fillPath(path, fill);
    }

private:
    bool m_orange;
    qreal m_radius;
};

// Both label helpers switch word wrap on; callers that need a single line, such as the name and
// the short status texts, switch it off again.
QLabel *markedLabel(const QString &text, QWidget *parent, TextStyle style = TextStyle::callout) {
    QLabel *label = RichLabel::marked(text, parent);
    label->setWordWrap(true);
    WBFont::apply(label, style);
    return label;
}

QLabel *plainLabel(const QString &text, QWidget *parent, TextStyle style = TextStyle::callout) {
    QLabel *label = RichLabel::plain(text, parent);
    label->setWordWrap(true);
    WBFont::apply(label, style);
    return label;
}

// The disclosure's picture: its arrow (right while folded, down while open) and the hammer of
// the test build, each as tall as the text beside them.
QIcon disclosureIcon(bool open, const QColor &colour, int side, qreal ratio) {
    // A quarter of the side, but at least 2: a side of 16 gives a gap of 4 and a picture 36 wide
    // and 16 high, while a side of 6 gives a gap of 2 instead of 1.
    const int gap = std::max(2, side / 4);
    // The pixmap is allocated in device pixels, so at a ratio of 2 the 36 by 16 picture takes 72
    // by 32. Once the ratio is set on it, the painting below works in logical units.
    QPixmap picture(QSize(2 * side + gap, side) * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The corners are fractions of the side. With a side of 10 the open arrow runs from (2, 3.5)
    // to (8, 3.5) and down to (5, 7).
    const double s = side;
    QPainterPath arrow;
    if (open) {
        arrow.moveTo(s * 0.2, s * 0.35);
        arrow.lineTo(s * 0.8, s * 0.35);
        arrow.lineTo(s * 0.5, s * 0.7);
    } else {
        arrow.moveTo(s * 0.35, s * 0.2);
        arrow.lineTo(s * 0.7, s * 0.5);
        arrow.lineTo(s * 0.35, s * 0.8);
    }
    arrow.closeSubpath();
    painter.drawPath(arrow);
    // The hammer starts after the arrow's square and the gap, at x = 20 for a side of 16.
    painter.drawPixmap(QPoint(side + gap, 0),
                       Symbols::pixmap(QStringLiteral("hammer"), colour, side, ratio));
    return QIcon(picture);
}

} // namespace

BrowserConnectCard::BrowserConnectCard(BrowserKind browser, bool inForm, BrowserCardSources sources,
                                       QWidget *parent)
    : QWidget(parent), m_browser(browser), m_inForm(inForm), m_sources(std::move(sources)),
      m_timer(new QTimer(this)), m_outer(new QVBoxLayout(this)) {
    m_outer->setContentsMargins(0, 0, 0, 0);
    // The time has to be set before the first refresh(), because input() copies m_now and does not
    // read the clock itself.
    m_now = m_sources.clock ? m_sources.clock() : QDateTime::currentDateTime();
    m_timer->setInterval(tickMs);
    QObject::connect(m_timer, &QTimer::timeout, this, &BrowserConnectCard::tick);
    // m_filled is still false here, so this call builds the content, and model() has a presented
    // value before the card is first shown.
    refresh();
}

// Each callback may be unset and is tested before it is called. A missing state callback counts as
// not connected, the flags become false, and the hello, the waiting time and the note keep their
// defaults when there is no entry for this browser.
BrowserCardInput BrowserConnectCard::input() const {
    const QString key = rawValue(m_browser);
    BrowserCardInput in;
    in.browser = m_browser;
    in.state = m_sources.state ? m_sources.state(m_browser) : BrowserSetupState::notConnected;
    if (m_sources.hellos) {
        const QMap<QString, BrowserHello> hellos = m_sources.hellos();
        if (hellos.contains(key))
            in.hello = hellos.value(key);
    }
    in.pending = m_sources.pending && m_sources.pending().contains(key);
    if (m_sources.pendingSince) {
        const QMap<QString, QDateTime> since = m_sources.pendingSince();
        if (since.contains(key))
            in.pendingSince = since.value(key);
    }
    if (m_sources.notes) {
        const QMap<QString, QString> notes = m_sources.notes();
        if (notes.contains(key))
            in.note = notes.value(key);
    }
    // The time of the last tick, not of this call: a refresh() between two ticks judges the
    // waiting time by the same m_now as the tick before it.
    in.now = m_now;
    in.storeLink = m_sources.storeLink && m_sources.storeLink();
    in.testBuild = m_sources.testBuild && m_sources.testBuild();
    return in;
}

// An equal model leaves the widgets alone, so keyboard focus or a selection in the folder's path
// survives the tick. The first call and calls made after clearing m_filled skip that comparison's
// shortcut and rebuild.
void BrowserConnectCard::refresh() {
    const BrowserCardInput in = input();
    BrowserCardModel model = BrowserCardPresenter::present(in);
    // The tab list follows the hello, which the model does not carry: rebuild when connected.
    if (m_filled && model == m_model && !model.showTabs)
        return;
    m_filled = true;
    m_model = std::move(model);
    rebuild();
}

void BrowserConnectCard::tick() {
    m_now = m_sources.clock ? m_sources.clock() : QDateTime::currentDateTime();
    // Asked before refresh(), so that a state already updated when this call returns is drawn in
    // the same tick.
    if (m_browser == BrowserKind::safari && m_sources.refreshSafari)
        m_sources.refreshSafari();
    refresh();
}

void BrowserConnectCard::connectBrowser() {
    if (m_sources.connect)
        m_sources.connect(m_browser);
    // Read after the connect call, so that the choice below uses the answers as they stand once
    // connecting has been started.
    const bool testBuild = m_sources.testBuild && m_sources.testBuild();
    const bool storeLink = m_sources.storeLink && m_sources.storeLink();
    // In a test build, Chrome without a store link gets its manual steps unfolded at once. In the
    // other cases m_showExtras stays as the user left it.
    if (testBuild && m_browser == BrowserKind::chrome && !storeLink)
        m_showExtras = true;
    // The unfolded steps are not part of the model, so an equal model must not stop the redraw.
    m_filled = false;
    refresh();
}

void BrowserConnectCard::showFolder() {
    // The add-on copy is requested first, so that the request has been made before the file
    // manager is sent to the folder.
    if (m_sources.installAddonCopy)
        m_sources.installAddonCopy();
    if (m_sources.showFolder && m_sources.addonFolder)
        m_sources.showFolder(m_sources.addonFolder());
}

void BrowserConnectCard::copyLocation() {
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_sources.addonFolder ? m_sources.addonFolder() : QString());
    // The button's text and symbol are chosen from m_copied while the content is built, so both
    // the confirmation and its end need a forced rebuild.
    m_copied = true;
    m_filled = false;
    refresh();
    // The card is the timer's context object: if it is destroyed within the two seconds, the
    // callback is not run.
    QTimer::singleShot(copiedMs, this, [this] {
        m_copied = false;
        m_filled = false;
        refresh();
    });
}

void BrowserConnectCard::rebuild() {
    if (m_content) {
        // Out of the tree at once (a button of it may be inside its own click), freed later.
        m_content->hide();
        // Losing its parent also takes the old content out of m_outer, so it does not share the
        // layout with the content added below.
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    // These lists hold bare pointers to labels inside the old content. They are emptied together
    // with it, or colour() would reach labels that have been deleted.
    m_orange.clear();
    m_accent.clear();
    m_symbols.clear();
    QVBoxLayout *column = nullptr;
    // Either branch leaves m_content as the parent for everything below and column as the layout
    // to fill. Only the source of margins and spacing differs: set here for the form, left to Card
    // otherwise.
    if (m_inForm) {
        m_content = new QWidget(this);
        column = new QVBoxLayout(m_content);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(12);
    } else {
        auto *card = new Card(this);
        m_content = card;
        column = card->column();
    }
    m_outer->addWidget(m_content);

    auto *header = new QWidget(m_content);
    addStatus(header);
    column->addWidget(header);
    // "Almost there" is a sentence of what to do: it takes the card's whole width under the
    // name, not a narrow column beside it.
    if (m_model.status == CardStatus::almostThere) {
        QLabel *text = markedLabel(m_model.statusText, m_content, TextStyle::callout);
        text->setObjectName(QStringLiteral("almostThere"));
        text->setAccessibleName(m_model.statusSpoken);
        m_orange.append(text);
        column->addWidget(text);
    }

    if (m_model.showTabs) {
        const QMap<QString, BrowserHello> hellos =
            m_sources.hellos ? m_sources.hellos() : QMap<QString, BrowserHello>{};
        // The hello is fetched again because the model has no copy of it. A browser without an
        // entry yields a default BrowserHello from value().
        column->addWidget(
            new TabProtectionList(hellos.value(rawValue(m_browser)), m_browser, m_content));
    }
    if (m_model.comingSoon) {
        QLabel *soon = plainLabel(*m_model.comingSoon, m_content);
        WBFont::secondary(soon);
        column->addWidget(soon);
    }
    if (m_model.connectPart)
        addConnectPart(column);
    if (m_model.note) {
        QLabel *note = plainLabel(*m_model.note, m_content);
        m_orange.append(note);
        column->addWidget(note);
    }
    WBFont::restyle(m_content, Palette::lookOf(this));
    // Has to follow all the add calls, since they are what fills the lists of labels to be
    // coloured.
    colour();
    updateGeometry();
}

// Puts the name at the left and the status at the right, with the stretch between them taking the
// spare width. Text that needs orange or the accent colour is only entered in a list here;
// colour() paints it at the end of rebuild() and again when the look changes.
void BrowserConnectCard::addStatus(QWidget *header) {
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    QLabel *name = plainLabel(m_model.title, header, TextStyle::headline);
    name->setWordWrap(false);
    row->addWidget(name, 0, Qt::AlignTop);
    row->addStretch(1);

    auto *status = new QWidget(header);
    auto *line = new QHBoxLayout(status);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    status->setAccessibleName(m_model.statusSpoken);
    switch (m_model.status) {
    case CardStatus::connected: {
        auto *symbol = new QLabel(status);
        m_symbols.append({symbol, QStringLiteral("checkmark.circle.fill")});
        QLabel *text = plainLabel(m_model.statusText, status);
        text->setWordWrap(false);
        m_accent.append(text);
        line->addWidget(symbol);
        line->addWidget(text);
        break;
    }
    case CardStatus::almostThere:
        break; // its sentence stands under the header

    case CardStatus::waiting: {
        auto *spinner = new QProgressBar(status);
        // An equal minimum and maximum of 0 makes QProgressBar show a moving busy bar instead of a
        // percentage, as the length of the wait is not known.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(28, 6);
        spinner->setAccessibleName(QString());
        QLabel *text = plainLabel(m_model.statusText, status);
        text->setWordWrap(false);
        WBFont::secondary(text);
        line->addWidget(spinner, 0, Qt::AlignVCenter);
        line->addWidget(text);
        break;
    }
    case CardStatus::notConnectedYet:
    case CardStatus::notConnected: {
        QLabel *text = plainLabel(m_model.statusText, status);
        text->setWordWrap(false);
        // The two states share their layout and differ in colour alone: orange for
        // notConnectedYet, the quieter secondary style for notConnected.
        if (m_model.status == CardStatus::notConnectedYet)
            m_orange.append(text);
        else
            WBFont::secondary(text);
        line->addWidget(text);
        break;
    }
    }
    row->addWidget(status, 0, Qt::AlignTop);
}

void BrowserConnectCard::addConnectPart(QVBoxLayout *column) {
    auto *button = new WBButton(m_model.connectLabel, WBButton::Kind::primary, false, m_content);
    button->setSymbol(m_model.connectSymbol);
    button->setExtraPadding(3);
    // The hint is given twice: as a description for assistive technologies and, below, as a
    // tooltip for the pointer.
    button->setAccessibleDescription(m_model.connectHint);
    button->setToolTip(m_model.connectHint);
    QObject::connect(button, &QPushButton::clicked, this, &BrowserConnectCard::connectBrowser);
    column->addWidget(button, 0, Qt::AlignLeft);
    if (m_model.thenText) {
        QLabel *then = markedLabel(*m_model.thenText, m_content);
        WBFont::secondary(then);
        column->addWidget(then);
    }
    if (m_model.safariHowTo) {
        column->addWidget(new SafariHowToPicture(m_content));
        column->addWidget(new SafariWarningNote(m_content));
    }
    // The checklist comes last: it appears on its own after a wait, and whatever the user is
    // about to click above it (the extra steps, the folder's buttons) must not move.
    if (!m_model.extraSteps.isEmpty())
        addExtras(column);
    if (m_model.checklist)
        addChecklist(column);
}

void BrowserConnectCard::addChecklist(QVBoxLayout *column) {
    auto *box = new TintedBox(true, 8, m_content);
    auto *list = new QVBoxLayout(box);
    list->setContentsMargins(10, 10, 10, 10);
    list->setSpacing(4);
    QLabel *title = plainLabel(m_model.checklistTitle, box);
    WBFont::apply(title, TextStyle::callout, FontWeight::semibold);
    list->addWidget(title);
    for (const QString &line : m_model.checklistLines)
        list->addWidget(markedLabel(line, box));
    list->addSpacing(2);
    auto *again = new WBButton(QStringLiteral("Try again"), WBButton::Kind::secondary, false, box);
    // Runs the whole connect step again, including the possible unfolding of the extra steps and
    // the forced redraw.
    QObject::connect(again, &QPushButton::clicked, this, &BrowserConnectCard::connectBrowser);
    list->addWidget(again, 0, Qt::AlignLeft);
    column->addWidget(box);
}

void BrowserConnectCard::addExtras(QVBoxLayout *column) {
    auto *group = new QWidget(m_content);
    auto *inside = new QVBoxLayout(group);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(4);
    auto *toggle = new QToolButton(group);
    toggle->setText(BrowserCardPresenter::extrasTitle);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setAutoRaise(true);
    toggle->setAccessibleDescription(BrowserCardPresenter::extrasHint);
    WBFont::apply(toggle, TextStyle::caption);
    // The root styled the card before this part was made: its font is set here.
    toggle->setFont(
        WBFont::font(TextStyle::caption, std::nullopt, false, Palette::lookOf(this).scale));
    // The icon is as high as a line of the font just set, so it grows and shrinks with the user's
    // text size.
    const int side = QFontMetrics(toggle->font()).height();
    toggle->setIcon(disclosureIcon(m_showExtras, Palette::secondaryText(Palette::lookOf(this)),
                                   side, devicePixelRatioF()));
    // The same width formula as in disclosureIcon(), for instance 36 by 16 for a side of 16. The
    // two must change together, or the icon is no longer shown at the size it was drawn for.
    toggle->setIconSize(QSize(2 * side + std::max(2, side / 4), side));
    toggle->setObjectName(QStringLiteral("extrasToggle"));
    QObject::connect(toggle, &QToolButton::clicked, this, [this] {
        m_showExtras = !m_showExtras;
        m_filled = false;
        // The rebuild removes this very button, so it waits for the event loop and runs after the
        // click has been fully handled.
        QTimer::singleShot(0, this, &BrowserConnectCard::refresh);
    });
    inside->addWidget(toggle, 0, Qt::AlignLeft);
    // The steps exist only while unfolded. Folding does not hide them; the next rebuild simply
    // leaves them out.
    if (m_showExtras) {
        auto *steps = new QWidget(group);
        auto *list = new QVBoxLayout(steps);
        list->setContentsMargins(0, 4, 0, 0);
        list->setSpacing(6);
        for (const QString &step : m_model.extraSteps)
            list->addWidget(markedLabel(step, steps));
        // A Safari card gets the note about what to do after a restart and does not reach the
        // folder help, whatever the model's folderHelp says.
        if (m_browser == BrowserKind::safari) {
            QLabel *after = markedLabel(BrowserCardPresenter::safariAfterRestart(), steps);
            WBFont::secondary(after);
            list->addWidget(after);
        } else if (m_model.folderHelp) {
            list->addWidget(folderHelp(steps));
        }
        inside->addWidget(steps);
    }
    column->addWidget(group);
}

QWidget *BrowserConnectCard::folderHelp(QWidget *parent) {
    const QString path = m_sources.addonFolder ? m_sources.addonFolder() : QString();
    auto *help = new QWidget(parent);
    auto *list = new QVBoxLayout(help);
    list->setContentsMargins(0, 4, 0, 0);
    list->setSpacing(6);
    list->addWidget(markedLabel(BrowserCardPresenter::folderIntro(), help));

    auto *box = new TintedBox(false, 6, help);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(6, 6, 6, 6);
    QLabel *location = RichLabel::plain(path, box);
    location->setWordWrap(true);
    // Lets the user select the path by hand as an alternative to the copy button.
    location->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The typeface comes from the system but the size from the kit, so the path keeps in step with
    // the text size around it.
    mono.setPointSizeF(WBFont::pointSize(TextStyle::callout, Palette::lookOf(this).scale));
    location->setFont(mono);
    location->setAccessibleName(BrowserCardPresenter::folderAccessible(path));
    location->setObjectName(QStringLiteral("folderPath"));
    boxLayout->addWidget(location);
    list->addWidget(box);

    auto *buttons = new QHBoxLayout;
    auto *show =
        new WBButton(QStringLiteral("Show the folder"), WBButton::Kind::secondary, false, help);
    show->setSymbol(QStringLiteral("folder"));
    show->setAccessibleDescription(
        QStringLiteral("Opens the file manager with the Chrome Add-on folder selected"));
    QObject::connect(show, &QPushButton::clicked, this, &BrowserConnectCard::showFolder);
    // Label and symbol are fixed when the button is made; copyLocation() changes them by
    // rebuilding the card.
    auto *copy = new WBButton(m_copied ? QStringLiteral("Copied") : QStringLiteral("Copy location"),
                              WBButton::Kind::secondary, false, help);
    copy->setSymbol(m_copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"));
    copy->setAccessibleDescription(
        QStringLiteral("Copies the folder's location so you can paste it"));
    copy->setObjectName(QStringLiteral("copyLocation"));
    QObject::connect(copy, &QPushButton::clicked, this, &BrowserConnectCard::copyLocation);
    buttons->addWidget(show);
    buttons->addWidget(copy);
    buttons->addStretch(1);
    list->addLayout(buttons);

    QLabel *steps = markedLabel(BrowserCardPresenter::folderSteps(), help);
    WBFont::secondary(steps);
    list->addWidget(steps);
    return help;
}

void BrowserConnectCard::colour() {
    const Look look = Palette::lookOf(this);
    // QLabel draws its text in the WindowText role. The label's own palette is copied and changed
    // in that one role, so its other colours stay as they were.
    auto paint = [](QLabel *label, const QColor &color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    };
    for (QLabel *label : m_orange)
        paint(label, Palette::orange(look));
    for (QLabel *label : m_accent)
        paint(label, Accent::textColor(look));
    // A symbol is a finished pixmap with its colour drawn in, so a new palette would not alter it.
    // It is rendered again at the height of the card's font and the screen's pixel ratio.
    for (const auto &[label, name] : m_symbols) {
        const int size = QFontMetrics(font()).height();
        label->setPixmap(Symbols::pixmap(name, Accent::textColor(look), size, devicePixelRatioF()));
    }
}

void BrowserConnectCard::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The timer's first timeout comes only after a full interval, so tick() is also called
    // directly and the card is up to date as soon as it appears.
    m_timer->start();
    tick();
}

void BrowserConnectCard::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    // A hidden card stops polling, and m_now stands still until the next show. refresh() can still
    // be called from outside in the meantime.
    m_timer->stop();
}

bool BrowserConnectCard::event(QEvent *event) {
    const bool handled = QWidget::event(event);
    // Recolours the existing labels without a rebuild, so the content and its focus stay. QWidget
    // has handled the event by then, and its result is passed on unchanged.
    if (event->type() == WBRoot::lookChangeEvent())
        colour();
    return handled;
}
