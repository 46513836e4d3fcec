/*
 * Builds a column of four cards: alert permission, start at login, desktop apps and phone. The
 * constructor makes them all, then calls showPermission(), which needs the widgets from
 * permissionCard(). From then on signals drive the step: a toggle writes to Prefs, and a change in
 * Prefs comes back and sets the checkbox with its signals blocked. The permission service's
 * changed signal reruns showPermission(), which ends in colour(). Services can be absent, so each
 * is tested before use.
 */
#include "Quelp/onboarding/AlertsStep.h"

#include "Quelp/alerts/notes/AlertPermissions.h"
#include "Quelp/alerts/notes/SettingsNote.h"
#include "Quelp/look/Accent.h"
#include "Quelp/look/Card.h"
#include "Quelp/look/DesktopGuide.h"
#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/ToggleBlock.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/onboarding/StepHeader.h"
#include "Quelp/onboarding/TourTexts.h"
#include "Quelp/platform/desktopsettings/DesktopSettings.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/phone/PhoneComingSoon.h"
#include "WimbleCore/running/StartAtLogin.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
constexpr int cardSpacing = 12; // between the pieces of a card
} // namespace

AlertsStep::AlertsStep(const TourServices &services, bool playful, QWidget *parent)
    : QWidget(parent), m_services(services), m_playful(playful) {
    // Chosen before the cards are built, because permissionCard() and showPermission() both pass
    // m_guide on.
    if (m_services.desktopSettings)
        m_guide = DesktopGuide::forDesktop(*m_services.desktopSettings);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const TourTexts::Heading heading = TourTexts::alertsHeading(playful);
    column->addWidget(new StepHeader(1, QStringLiteral("bell.badge"), heading.title,
                                     heading.subtitle, FrogPicture::heyYou, this));
    column->addWidget(permissionCard());
    column->addWidget(loginCard());
    column->addWidget(desktopCard());
    column->addWidget(phoneCard());
    showPermission();
}

// The texts take the spare width through stretch 1. m_on and m_turnOn share the place on the
// right: showPermission() makes exactly one of them visible.
QWidget *AlertsStep::permissionCard() {
    auto *card = new Card(this);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *title = RichLabel::plain(TourTexts::alertsTitle(), card);
    WBFont::apply(title, TextStyle::headline);
    m_permissionText = RichLabel::marked(QString(), card);
    m_permissionText->setWordWrap(true);
    WBFont::apply(m_permissionText, TextStyle::callout);
    texts->addWidget(title);
    texts->addWidget(m_permissionText);
    row->addLayout(texts, 1);

    m_on = new QWidget(card);
    auto *on = new QHBoxLayout(m_on);
    on->setContentsMargins(0, 0, 0, 0);
    on->setSpacing(4);
    m_onSymbol = new QLabel(m_on);
    m_onText = RichLabel::plain(TourTexts::alertsOn, m_on);
    WBFont::apply(m_onText, TextStyle::body);
    on->addWidget(m_onSymbol);
    on->addWidget(m_onText);
    m_on->setAccessibleName(TourTexts::alertsOnSpoken);
    m_turnOn = new WBButton(TourTexts::turnOnAlerts, WBButton::Kind::primary, false, card);
    connect(m_turnOn, &QPushButton::clicked, this, &AlertsStep::turnOnAlerts);
    row->addWidget(m_on, 0, Qt::AlignVCenter);
    row->addWidget(m_turnOn, 0, Qt::AlignVCenter);
    // The notes take room only while they say something: no gap under the row otherwise.
    auto *inner = new QVBoxLayout;
    inner->setSpacing(0);
    inner->addLayout(row);
    m_notes = new QVBoxLayout;
    m_notes->setContentsMargins(0, 0, 0, 0);
    m_notes->setSpacing(0);
    inner->addLayout(m_notes);
    card->column()->addLayout(inner);

    // Where a service is missing, the note's pointer stays null, and showPermission() counts it as
    // not showing.
    if (m_services.permissions && m_services.desktopSettings) {
        m_previews = new PreviewsHiddenNote(m_guide, *m_services.permissions,
                                            *m_services.desktopSettings, card);
        m_notes->addWidget(m_previews);
        if (m_services.prefs) {
            m_sounds = new SoundsOffNote(m_guide, *m_services.permissions, *m_services.prefs,
                                         *m_services.desktopSettings, card);
            m_notes->addWidget(m_sounds);
        }
        // Connected after the notes exist. Qt calls slots in connection order, so a note that
        // listens to this signal from its constructor is up to date before showPermission() asks
        // whether it is showing.
        connect(m_services.permissions, &AlertPermissions::changed, this,
                &AlertsStep::showPermission);
    }
    return card;
}

QWidget *AlertsStep::loginCard() {
    auto *card = new Card(this);
    Prefs *prefs = m_services.prefs;
    // Without Prefs the switch starts off and nothing is connected to it.
    m_login =
        new ToggleBlock(StartAtLogin::label(), StartAtLogin::tourDetail(m_playful),
                        prefs && prefs->startAtLoginChoice(), ToggleBlock::cardStyles(), card);
    m_login->box()->setAccessibleDescription(TourTexts::startAtLoginHint);
    card->add(m_login);
    if (prefs) {
        // Only the choice: the tour's finish registers or removes the login entry.
        connect(m_login, &ToggleBlock::toggled, prefs,
                [prefs](bool on) { prefs->setStartAtLoginChoice(on); });
        // Follows a choice changed elsewhere. The blocker keeps the box from emitting while it is
        // set, so this update is not announced as a user's toggle. With m_login as context, Qt
        // drops the connection when the switch is destroyed.
        connect(prefs, &Prefs::startAtLoginChoiceChanged, m_login, [this, prefs] {
            const QSignalBlocker quiet(m_login->box());
            m_login->box()->setChecked(prefs->startAtLoginChoice());
        });
    }
    return card;
}

QWidget *AlertsStep::desktopCard() {
    auto *card = new Card(this);
    // Kept because showExplainer() may add to this column long after the card is built. It and
    // m_desktop must be set before the call at the end, which builds the explainer at once if the
    // setting is already on.
    m_desktopColumn = card->column();
    Prefs *prefs = m_services.prefs;
    m_desktop = new ToggleBlock(TourTexts::desktopAppsTitle(), TourTexts::desktopAppsDetail(),
                                prefs && prefs->desktopAlerts(), ToggleBlock::cardStyles(), card);
    card->add(m_desktop);
    if (prefs) {
        connect(m_desktop, &ToggleBlock::toggled, prefs,
                [prefs](bool on) { prefs->setDesktopAlerts(on); });
        // The explainer follows this signal, not the toggle. The box is set first because
        // showExplainer() reads it.
        connect(prefs, &Prefs::desktopAlertsChanged, this, [this, prefs] {
            const QSignalBlocker quiet(m_desktop->box());
            m_desktop->box()->setChecked(prefs->desktopAlerts());
            showExplainer();
        });
    }
    showExplainer();
    return card;
}

QWidget *AlertsStep::phoneCard() {
    auto *card = new Card(this);
    m_phoneColumn = card->column();
    Prefs *prefs = m_services.prefs;
    // Asked once, while the card is built; an empty function counts as no. In that case m_phone
    // stays null and no phone signals are connected.
    const bool offered = m_services.phoneOffered && m_services.phoneOffered();
    if (!offered) {
        m_comingSoon = new QWidget(card);
        auto *texts = new QVBoxLayout(m_comingSoon);
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(2);
        QLabel *title = RichLabel::plain(PhoneComingSoon::title(), m_comingSoon);
        title->setWordWrap(true);
        WBFont::apply(title, TextStyle::headline);
        QLabel *text = RichLabel::plain(PhoneComingSoon::text(m_playful), m_comingSoon);
        text->setWordWrap(true);
        WBFont::apply(text, TextStyle::callout);
        WBFont::secondary(text);
        texts->addWidget(title);
        texts->addWidget(text);
        // One element for assistive technologies: the title, then the text.
        m_comingSoon->setAccessibleName(PhoneComingSoon::title());
        m_comingSoon->setAccessibleDescription(PhoneComingSoon::text(m_playful));
        card->add(m_comingSoon);
        return card;
    }
    // Reads Prefs on each call, so it serves the first caption and later ones. The recaption
    // lambda copies it, because this local is gone by the time a signal arrives.
    const auto caption = [prefs] {
        return prefs ? TourTexts::phoneCaption(prefs->awayOnly(), prefs->awayMinutes())
                     : TourTexts::phoneCaption(false, 0);
    };
    m_phone = new ToggleBlock(TourTexts::phoneTitle(), caption(),
                              (prefs && prefs->phoneAlerts()) || m_showPhone,
                              ToggleBlock::cardStyles(), card);
    card->add(m_phone);
    connect(m_phone, &ToggleBlock::toggled, this, [this, prefs](bool on) {
        // Set before the pref, because setPhoneAlerts() may emit phoneAlertsChanged at once and
        // that handler reads m_showPhone. On switching off it then gets false || false; with the
        // old true still here, the box would be ticked again.
        m_showPhone = on;
        if (prefs)
            prefs->setPhoneAlerts(on);
        showPhoneSetup();
    });
    if (prefs) {
        const auto recaption = [this, caption] { m_phone->setDetail(caption()); };
        connect(prefs, &Prefs::awayOnlyChanged, this, recaption);
        connect(prefs, &Prefs::awayMinutesChanged, this, recaption);
        // A pairing switches phone alerts on by itself.
        connect(prefs, &Prefs::phoneAlertsChanged, this, [this, prefs] {
            const QSignalBlocker quiet(m_phone->box());
            // m_showPhone holds the last toggle made in this step, so a pref that is false does
            // not untick a box just switched on: false || true stays on.
            m_phone->box()->setChecked(prefs->phoneAlerts() || m_showPhone);
            showPhoneSetup();
        });
    }
    showPhoneSetup();
    return card;
}

// An empty optional, also used when there is no permission service, is passed on as it is, so it
// stays distinct from a plain false. m_orange must be set before colour() reads it.
void AlertsStep::showPermission() {
    const std::optional<bool> allowed =
        m_services.permissions ? m_services.permissions->notificationsAllowed() : std::nullopt;
    const TourTexts::PermissionLine line = TourTexts::permissionLine(allowed, m_guide);
    RichLabel::setMarked(m_permissionText, line.text);
    m_on->setVisible(line.on);
    m_turnOn->setVisible(!line.on);
    m_orange = line.orange;
    const bool previews = m_previews && m_previews->showing();
    const bool sounds = m_sounds && m_sounds->showing();
    // One note showing gives a top margin of 12 and no spacing, both give 12 and 12, and none
    // gives 0 and 0.
    m_notes->setContentsMargins(0, previews || sounds ? cardSpacing : 0, 0, 0);
    m_notes->setSpacing(previews && sounds ? cardSpacing : 0);
    colour();
}

// Builds the explainer at the first switch-on and keeps it; later changes only show or hide that
// same widget. Until then explainer() returns null.
void AlertsStep::showExplainer() {
    const bool on = m_desktop->box()->isChecked();
    if (on && !m_explainer && m_services.accessibilityExplainer) {
        m_explainer = m_services.accessibilityExplainer(this);
        m_desktopColumn->addWidget(m_explainer);
        // The widget joins after the step was set up, so it is given the step's current look here.
        WBFont::restyle(m_explainer, Palette::lookOf(this));
    }
    if (m_explainer)
        m_explainer->setVisible(on);
}

// Works like showExplainer(), but m_phone is null when the phone is not offered, hence the early
// return.
void AlertsStep::showPhoneSetup() {
    if (!m_phone)
        return;
    const bool on = m_phone->box()->isChecked();
    if (on && !m_phoneSetup && m_services.phoneView) {
        m_phoneSetup = m_services.phoneView(this);
        m_phoneColumn->addWidget(m_phoneSetup);
        WBFont::restyle(m_phoneSetup, Palette::lookOf(this));
    }
    if (m_phoneSetup)
        m_phoneSetup->setVisible(on);
}

void AlertsStep::turnOnAlerts() {
    // This desktop asks no question of its own: asking again is reading the server's answer
    // anew. No settings page brings back a server that does not answer, so none is opened.
    if (m_services.permissions)
        m_services.permissions->refresh();
}

// Copies each label's palette and changes only WindowText, so its other colours stay. Relies on
// m_orange from the last showPermission().
void AlertsStep::colour() {
    const Look look = Palette::lookOf(this);
    QPalette palette = m_permissionText->palette();
    palette.setColor(QPalette::WindowText,
                     m_orange ? Palette::orange(look) : Palette::secondaryText(look));
    m_permissionText->setPalette(palette);
    const QColor accent = Accent::textColor(look);
    QPalette onPalette = m_onText->palette();
    onPalette.setColor(QPalette::WindowText, accent);
    m_onText->setPalette(onPalette);
    // The symbol is a square as high as the text's font, and the device pixel ratio is passed
    // along to suit the screen's scaling.
    const int side = QFontMetrics(m_onText->font()).height();
    m_onSymbol->setPixmap(Symbols::pixmap(QStringLiteral("checkmark.circle.fill"), accent, side,
                                          devicePixelRatioF()));
}

// Asks again at each show, since the permission may have changed while the step was hidden. A new
// answer arrives through the changed signal; colour() runs either way.
void AlertsStep::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (m_services.permissions)
        m_services.permissions->refresh();
    colour();
}

// The base class goes first and its result is returned unchanged. Colours set by colour() are
// fixed values, so a change of look needs them worked out again.
bool AlertsStep::event(QEvent *event) {
    const bool handled = QWidget::event(event);
    if (event->type() == WBRoot::lookChangeEvent())
        colour();
    return handled;
}
