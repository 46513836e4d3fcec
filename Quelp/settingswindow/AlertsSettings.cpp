/*
 * Builds the Alerts page once, section by section, and from then on keeps it in step with the
 * settings and the alert state. A control writes to Prefs; the change signals of Prefs and
 * AlertCenter lead to refresh(), which gathers an Input, lets AlertsPresenter decide the rows, and
 * shows, hides or refills the widgets. The explainer and the phone set-up are made only when their
 * row is first wanted, and are hidden rather than deleted afterwards. Prefs and AlertCenter are
 * held by reference and must outlive the page.
 */
#include "Quelp/settingswindow/AlertsSettings.h"

#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/phone/views/SegmentedPicker.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/settings/Settings.h"
#include "Quelp/settingswindow/PlayRow.h"
#include "Quelp/settingswindow/SettingsForm.h"
#include "Quelp/settingswindow/TimePicker.h"
#include "Quelp/usage/views/UsageLinkButton.h"
#include "WimbleCore/alerts/AlertRulesWording.h"
#include "WimbleCore/phone/PhoneComingSoon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// A line in the notes' warning orange, for the look it is in.
void colourOrange(QLabel *label) {
    // The label's own palette is copied so that only the text colour changes. The orange is fixed
    // at the time of the call, so event() has to call this again when the look changes.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Palette::orange(Palette::lookOf(label)));
    label->setPalette(palette);
}

// Makes a widget that holds one horizontal line, so that the whole line can be hidden at once. The
// layout comes back through `line` and belongs to the widget; its margins are zero so that the
// line aligns with its neighbours.
QWidget *row(QWidget *parent, QHBoxLayout **line) {
    auto *widget = new QWidget(parent);
    *line = new QHBoxLayout(widget);
    (*line)->setContentsMargins(0, 0, 0, 0);
    return widget;
}

} // namespace

// The sections are built before the signals are connected and before the first refresh(), because
// refresh() uses most of the widgets without a null check. A new section that refresh() touches
// must be built above those connections.
AlertsSettings::AlertsSettings(Services services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)) {
    SettingsForm *form = SettingsForm::fill(this);
    buildWhenSection(form);
    buildSoundSection(form);
    buildSourcesSection(form);
    buildPhoneSection(form);
    buildTimeSection(form);
    buildTestSection(form);

    Prefs &prefs = m_services.prefs;
    connect(&prefs, &Prefs::changed, this, &AlertsSettings::refresh);
    // The away minutes have a handler of their own because a number out of range is put right in
    // Prefs itself, not just on the page.
    connect(&prefs, &Prefs::awayMinutesChanged, this, &AlertsSettings::floorAway);
    AlertCenter &alerts = m_services.alerts;
    connect(&alerts, &AlertCenter::notificationsAllowedChanged, this, &AlertsSettings::refresh);
    connect(&alerts, &AlertCenter::lastAlertNoteChanged, this, &AlertsSettings::refresh);
    connect(&alerts, &AlertCenter::lastPhoneResultChanged, this, &AlertsSettings::refresh);
    refresh();
}

// Ties a checkbox to one Prefs setting: the setter runs on each toggle, and the getter is kept in
// m_toggles so that refresh() can read the setting back into the box.
QCheckBox *AlertsSettings::bind(QVBoxLayout *rows, const QString &text, bool (Prefs::*get)() const,
                                void (Prefs::*set)(bool), const QString &detail) {
    Prefs &prefs = m_services.prefs;
    QCheckBox *box = SettingsForm::addToggle(rows, text, this, detail);
    // The starting value is set before the signal is connected, otherwise building the page would
    // write the setting back.
    box->setChecked((prefs.*get)());
    connect(box, &QCheckBox::toggled, this, [&prefs, set](bool on) { (prefs.*set)(on); });
    m_toggles.append({box, get});
    return box;
}

// Finds a box by its exact accessible name, so the wording of a toggle is also its key. The first
// match wins, and an unknown text gives null.
QCheckBox *AlertsSettings::toggle(const QString &text) const {
    for (const Bound &bound : m_toggles)
        if (bound.box->accessibleName() == text)
            return bound.box;
    return nullptr;
}

void AlertsSettings::buildWhenSection(SettingsForm *form) {
    QVBoxLayout *rows = form->section(QStringLiteral("Let me know when"));
    bind(rows, QStringLiteral("Claude, ChatGPT or Gemini has finished"), &Prefs::doneAlerts,
         &Prefs::setDoneAlerts);
    bind(rows, QStringLiteral("It's waiting for me (a question, or something to OK)"),
         &Prefs::needsYouAlerts, &Prefs::setNeedsYouAlerts);

    // The checking line and the switched-off row are both built here; refresh() shows one of them
    // or neither, according to whether the server has answered and what it said.
    m_checking = SettingsForm::note(AlertsPresenter::checkingText(), this);
    rows->addWidget(m_checking);

    QHBoxLayout *line = nullptr;
    m_switchedOff = row(this, &line);
    QLabel *off = RichLabel::marked(AlertsPresenter::noServiceText(m_services.guide), this);
    WBFont::apply(off, TextStyle::caption);
    // Kept so that event() can colour the line again when the look changes.
    m_orange = off;
    colourOrange(off);
    line->addWidget(off, 1);
    auto *again = new QPushButton(AlertsPresenter::checkAgain, m_switchedOff);
    again->setAccessibleDescription(AlertsPresenter::checkAgainHint());
    // The click only asks. An answer that differs from the last one reaches the page through
    // notificationsAllowedChanged.
    connect(again, &QPushButton::clicked, this, [this] { m_services.alerts.refreshPermission(); });
    line->addWidget(again, 0, Qt::AlignVCenter);
    rows->addWidget(m_switchedOff);

    // A maker may be left unset, and calling an empty std::function throws, so each is tested
    // before use.
    if (m_services.previewsNote)
        rows->addWidget(m_services.previewsNote(this));

    // The title and the note share one parent, so refresh() can hide the block as a whole and no
    // lone title is left behind.
    m_lastAlert = new QWidget(this);
    auto *block = new QVBoxLayout(m_lastAlert);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(2);
    auto *title = new QLabel(QStringLiteral("Last alert"), m_lastAlert);
    WBFont::apply(title, TextStyle::caption, FontWeight::semibold);
    m_lastAlertNote = SettingsForm::note(QString(), m_lastAlert);
    block->addWidget(title);
    block->addWidget(m_lastAlertNote);
    rows->addWidget(m_lastAlert);

    bind(rows, QStringLiteral("Don't alert me about a chat I'm looking at"),
         &Prefs::skipWhenLooking, &Prefs::setSkipWhenLooking,
         AlertRulesWording::lookingExplanation);
}

void AlertsSettings::buildSoundSection(SettingsForm *form) {
    QVBoxLayout *rows = form->section(QStringLiteral("Alert sound"));
    QHBoxLayout *line = nullptr;
    QWidget *pickerRow = row(this, &line);
    auto *label = new QLabel(QStringLiteral("Alert sound"), pickerRow);
    WBFont::apply(label, TextStyle::body);
    m_sound = new SegmentedPicker({{QStringLiteral("Frog"), {}, QStringLiteral("frog")},
                                   {QStringLiteral("Standard"), {}, QStringLiteral("standard")},
                                   {QStringLiteral("None"), {}, QStringLiteral("none")}},
                                  pickerRow);
    m_sound->setAccessibleName(QStringLiteral("Alert sound"));
    m_sound->setAccessibleDescription(QStringLiteral(
        "Frog plays a ribbit when an answer is finished and a croak when one is waiting for you"));
    for (QAbstractButton *segment : m_sound->buttons())
        WBFont::apply(segment, TextStyle::body);
    Prefs &prefs = m_services.prefs;
    // The choice is stored as the segment's value, such as "frog", not its label.
    // AlertsPresenter::rows() compares against the same word, so the two must change together.
    connect(m_sound, &SegmentedPicker::picked, this,
            [&prefs](const QString &value) { prefs.setAlertSound(value); });
    line->addWidget(label);
    line->addStretch();
    line->addWidget(m_sound, 2);
    rows->addWidget(pickerRow);

    AlertCenter &alerts = m_services.alerts;
    // Each Play reads the sound state again, so a muted output shows in the note below.
    const auto played = [&alerts](std::function<void()> play) {
        // The returned closure owns its copy of `play`, because the PlayRow calls it long after
        // this function has returned. The sound starts first and the state is asked for
        // afterwards.
        return [&alerts, play = std::move(play)] {
            play();
            alerts.refreshPermission();
        };
    };
    rows->addWidget(new PlayRow(QStringLiteral("Frog: finished (ribbit)"), std::nullopt,
                                played([&alerts] { alerts.previewSound(AlertKind::done); }), this));
    rows->addWidget(new PlayRow(QStringLiteral("Frog: waiting for me (croak)"), std::nullopt,
                                played([&alerts] { alerts.previewSound(AlertKind::needsYou); }),
                                this));
    rows->addWidget(
        new PlayRow(QStringLiteral("Standard"),
                    QStringLiteral("Shows a small alert, because your desktop plays this one."),
                    played([&alerts] { alerts.playStandard(); }), this));
    // refresh() shows this line only while the frog is chosen and Playful is off, the one
    // combination in which the choice and the sound heard differ.
    m_playfulOff = SettingsForm::note(AlertsPresenter::playfulOffText(), this);
    rows->addWidget(m_playfulOff);
    if (m_services.soundsNote)
        rows->addWidget(m_services.soundsNote(this));
}

void AlertsSettings::buildSourcesSection(SettingsForm *form) {
    m_sourceRows = form->section(QStringLiteral("Where I use them"));
    // Safari is looked for once, while the page is built, so the set of cards stays the same for
    // the life of this page. An unset function counts as not installed.
    const bool safari = m_services.safariInstalled && m_services.safariInstalled();
    m_browsers = new BrowserStatusRows(safari, m_services.browserCard, this);
    m_sourceRows->addWidget(m_browsers);
    bind(m_sourceRows, QStringLiteral("The Claude and ChatGPT desktop apps on my computer"),
         &Prefs::desktopAlerts, &Prefs::setDesktopAlerts);
}

// Builds both forms of the section, the set-up and the coming-soon text, and leaves it to
// refresh() to show exactly one of them.
void AlertsSettings::buildPhoneSection(SettingsForm *form) {
    QVBoxLayout *rows = form->section(QStringLiteral("Connect my phone"));
    m_phoneSetUp = new QWidget(this);
    m_phoneRows = new QVBoxLayout(m_phoneSetUp);
    m_phoneRows->setContentsMargins(0, 0, 0, 0);
    // The toggle sits inside m_phoneSetUp, so it disappears with the set-up while the coming-soon
    // text is shown.
    bind(m_phoneRows, QStringLiteral("Also send alerts to my phone"), &Prefs::phoneAlerts,
         &Prefs::setPhoneAlerts);
    rows->addWidget(m_phoneSetUp);

    m_comingSoon = new QWidget(this);
    auto *soon = new QVBoxLayout(m_comingSoon);
    soon->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QWidget(m_comingSoon);
    auto *stack = new QVBoxLayout(texts);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    auto *title = new QLabel(PhoneComingSoon::title(), texts);
    title->setWordWrap(true);
    WBFont::apply(title, TextStyle::body);
    m_comingSoonText = SettingsForm::note(QString(), texts);
    stack->addWidget(title);
    stack->addWidget(m_comingSoonText);
    soon->addWidget(texts);
    m_haveIt = new UsageLinkButton(PhoneComingSoon::haveItButton(), m_comingSoon);
    m_haveIt->setAccessibleDescription(QStringLiteral("Shows how to connect the Quelp iPhone app"));
    connect(m_haveIt, &QAbstractButton::clicked, this, [this] {
        // The press is remembered in this page only, not in Prefs. It must be set before
        // refresh(), which reads it through input() and then swaps the coming-soon text for the
        // set-up.
        m_haveIPhoneApp = true;
        refresh();
    });
    soon->addWidget(m_haveIt, 0, Qt::AlignLeft);
    rows->addWidget(m_comingSoon);
}

void AlertsSettings::buildTimeSection(SettingsForm *form) {
    QVBoxLayout *rows = form->section(QStringLiteral("When"));
    Prefs &prefs = m_services.prefs;

    // The away switch: its sentence, then the number and "minutes" right under it, so that
    // the sentence can wrap at every text size.
    QHBoxLayout *line = nullptr;
    QWidget *awayRow = row(this, &line);
    line->setSpacing(6);
    auto *box = new QCheckBox(awayRow);
    WBFont::apply(box, TextStyle::body);
    const QString text = QStringLiteral("Send to my phone only when I've been away from my "
                                        "computer for");
    // The box has no text of its own, since the sentence is a separate label. The accessible name
    // gives screen readers the sentence, and it is also what toggle() searches for.
    box->setAccessibleName(text);
    box->setAccessibleDescription(AlertRulesWording::awayExplanation);
    box->setChecked(prefs.awayOnly());
    connect(box, &QCheckBox::toggled, this, [&prefs](bool on) { prefs.setAwayOnly(on); });
    // This box does not go through bind(), so it is listed by hand; without the entry refresh()
    // would not follow changes made elsewhere.
    m_toggles.append({box, &Prefs::awayOnly});
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *before = new QLabel(text, awayRow);
    before->setWordWrap(true);
    WBFont::apply(before, TextStyle::body);
    auto *number = new QHBoxLayout;
    number->setSpacing(6);
    m_away = new QLineEdit(awayRow);
    m_away->setAlignment(Qt::AlignCenter);
    m_away->setAccessibleName(QStringLiteral("Minutes away"));
    // Written in the default locale, the same one typedMinutes() reads with, so a number shown
    // with a group separator, such as 10,080 in English, is understood when it is read back.
    m_away->setText(QLocale().toString(prefs.awayMinutes()));
    WBFont::apply(m_away, TextStyle::body, std::nullopt, true);
    auto *after = new QLabel(QStringLiteral("minutes"), awayRow);
    WBFont::apply(after, TextStyle::body);
    number->addWidget(m_away);
    number->addWidget(after);
    number->addStretch();
    texts->addWidget(before);
    texts->addLayout(number);
    line->addWidget(box, 0, Qt::AlignTop);
    line->addLayout(texts, 1);
    rows->addWidget(awayRow);
    // Comes after the font is applied, because the width is measured with the field's own font.
    sizeAwayField();
    // Fires on Return and when the field loses focus, so half-typed numbers are not stored.
    connect(m_away, &QLineEdit::editingFinished, this, &AlertsSettings::commitAway);
    rows->addWidget(SettingsForm::note(AlertRulesWording::awayExplanation, this));
    m_awayUnknown = SettingsForm::note(AlertRulesWording::awayUnknownExplanation, this);
    rows->addWidget(m_awayUnknown);

    bind(rows, QStringLiteral("Quiet time (no alerts at all)"), &Prefs::quietHoursEnabled,
         &Prefs::setQuietHoursEnabled);
    // `line` is used again here and now points to the layout of the quiet-time row; the away row
    // is already complete.
    m_quietTimes = row(this, &line);
    line->setSpacing(16);
    // Each picker reads and writes minutes after midnight through its two functions and keeps no
    // link to Prefs of its own, which is why refresh() has to tell both to read again.
    m_from = new TimePicker(
        QStringLiteral("From"), [&prefs] { return prefs.quietStart(); },
        [&prefs](qint64 minutes) { prefs.setQuietStart(minutes); }, m_quietTimes);
    m_until = new TimePicker(
        QStringLiteral("until"), [&prefs] { return prefs.quietEnd(); },
        [&prefs](qint64 minutes) { prefs.setQuietEnd(minutes); }, m_quietTimes);
    line->addStretch();
    line->addWidget(m_from);
    line->addWidget(m_until);
    line->addStretch();
    rows->addWidget(m_quietTimes);
}

void AlertsSettings::buildTestSection(SettingsForm *form) {
    QVBoxLayout *rows = form->section(QString());
    QHBoxLayout *line = nullptr;
    QWidget *testRow = row(this, &line);
    m_test = new QPushButton(QStringLiteral("Send a test alert"), testRow);
    AlertCenter &alerts = m_services.alerts;
    connect(m_test, &QPushButton::clicked, this, [&alerts] { alerts.sendTest(); });
    m_phoneResult = SettingsForm::note(QString(), testRow);
    line->addStretch();
    line->addWidget(m_test, 0, Qt::AlignVCenter);
    line->addWidget(m_phoneResult, 0, Qt::AlignVCenter);
    line->addStretch();
    rows->addWidget(testRow);
}

// Collects everything the rows depend on, read afresh at each call. Only m_haveIPhoneApp and the
// Safari card come from the page itself.
AlertsPresenter::Input AlertsSettings::input() const {
    const Prefs &prefs = m_services.prefs;
    const AlertCenter &alerts = m_services.alerts;
    AlertsPresenter::Input in;
    in.notificationsAllowed = alerts.notificationsAllowed();
    in.alertSound = prefs.alertSound();
    in.playful = prefs.playful();
    in.desktopAlerts = prefs.desktopAlerts();
    // An unset function counts as false here, so the explainer is offered unless something says
    // that access is there. idleKnown below takes the opposite default.
    in.trusted = m_services.trusted && m_services.trusted();
    in.hasLastAlertNote = alerts.lastAlertNote().has_value();
    in.phoneOffered = m_services.phoneOffered && m_services.phoneOffered();
    in.haveIPhoneApp = m_haveIPhoneApp;
    in.phoneAlerts = prefs.phoneAlerts();
    in.quietHoursEnabled = prefs.quietHoursEnabled();
    in.hasLastPhoneResult = alerts.lastPhoneResult().has_value();
    // Goes by the card that was really made rather than by the installed flag, so without a card
    // maker the Safari row stays off.
    in.safariInstalled = m_browsers && m_browsers->card(BrowserKind::safari);
    in.awayOnly = prefs.awayOnly();
    // Asked while the page is built and on each change; unset (tests): known.
    in.idleKnown = !m_services.idleKnown || m_services.idleKnown();
    return in;
}

// Sets every row from the present state rather than from what changed, so it can be called at any
// time and as often as needed. The rows are decided first and kept in m_rows for rows() to report.
void AlertsSettings::refresh() {
    const Prefs &prefs = m_services.prefs;
    const AlertCenter &alerts = m_services.alerts;
    m_rows = AlertsPresenter::rows(input());
    m_checking->setVisible(m_rows.checkingAlerts);
    m_switchedOff->setVisible(m_rows.switchedOff);
    m_lastAlert->setVisible(m_rows.lastAlert);
    const QString note = alerts.lastAlertNote().value_or(QString());
    m_lastAlertNote->setText(note);
    m_lastAlert->setAccessibleName(QStringLiteral("Last alert: ") + note);
    m_sound->setValue(prefs.alertSound());
    m_playfulOff->setVisible(m_rows.playfulOffLine);
    m_awayUnknown->setVisible(m_rows.awayUnknown);

    // Made the first time the row is wanted and only if there is a maker. The m_explainer test
    // prevents a second one when the condition goes away and comes back.
    if (m_rows.explainer && !m_explainer && m_services.explainer) {
        m_explainer = m_services.explainer(this);
        m_sourceRows->addWidget(m_explainer);
    }
    if (m_explainer)
        m_explainer->setVisible(m_rows.explainer);

    m_phoneSetUp->setVisible(m_rows.phone == AlertsPresenter::PhoneSection::setUp);
    m_comingSoon->setVisible(m_rows.phone == AlertsPresenter::PhoneSection::comingSoon);
    m_comingSoonText->setText(PhoneComingSoon::text(prefs.playful()));
    // The same pattern as the explainer. The view is a child of m_phoneSetUp, so it is also out of
    // sight while the coming-soon text is shown.
    if (m_rows.connectPhone && !m_phoneView && m_services.phoneView) {
        m_phoneView = m_services.phoneView(m_phoneSetUp);
        m_phoneRows->addWidget(m_phoneView);
    }
    if (m_phoneView)
        m_phoneView->setVisible(m_rows.connectPhone);

    // The settings may change elsewhere (the tour, a pairing that switches phone alerts on).
    for (const Bound &bound : m_toggles) {
        // Without the blocker, setChecked() would emit toggled and the setter would run from
        // inside a refresh. It lasts for one turn of the loop, so the user's next click is heard
        // again.
        const QSignalBlocker quiet(bound.box);
        bound.box->setChecked((prefs.*bound.get)());
    }
    m_quietTimes->setVisible(m_rows.quietPickers);
    m_from->refresh();
    m_until->refresh();
    // A change elsewhere must not overwrite a number the user is still typing; commitAway()
    // settles the text when the editing ends.
    if (!m_away->hasFocus())
        m_away->setText(QLocale().toString(prefs.awayMinutes()));

    m_phoneResult->setVisible(m_rows.phoneResult);
    m_phoneResult->setText(alerts.lastPhoneResult().value_or(QString()));
}

// Stores a valid number within bounds and ignores other text: "0" is stored as 1, while "abc"
// leaves the setting alone.
void AlertsSettings::commitAway() {
    if (const auto minutes = AlertsPresenter::typedMinutes(m_away->text()))
        m_services.prefs.setAwayMinutes(AlertsPresenter::awayBound(*minutes));
    // Always rewritten, so rejected or clamped text gives way to the stored number. refresh()
    // cannot do this after Return, because the field still has the focus then.
    m_away->setText(QLocale().toString(m_services.prefs.awayMinutes()));
}

void AlertsSettings::floorAway() {
    const qint64 stored = m_services.prefs.awayMinutes();
    const qint64 floored = AlertsPresenter::awayBound(stored);
    // Writing only on a difference ends the loop: a stored 0 becomes 1, and the signal from that
    // write finds 1 already in range and stops.
    if (floored != stored)
        m_services.prefs.setAwayMinutes(floored);
}

bool AlertsSettings::event(QEvent *event) {
    if (event->type() == WBRoot::lookChangeEvent()) {
        colourOrange(m_orange);
        // The digits may be wider in the new look's font, so the width is measured again.
        sizeAwayField();
    }
    // Passed on in every case, since QWidget::event() delivers the paint, show and other events,
    // including the one behind showEvent().
    return QWidget::event(event);
}

// 44 points at the standard size, and room for the largest number the field keeps at any size.
void AlertsSettings::sizeAwayField() {
    const QString widest = QLocale().toString(Settings::mostAwayMinutes);
    // If the widest number measures 40, the field becomes 56 wide; if it measures 20, the sum is
    // 36 and the minimum of 44 holds.
    const int digits = m_away->fontMetrics().horizontalAdvance(widest) + 16;
    m_away->setFixedWidth(std::max(44, digits));
}

void AlertsSettings::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The state may have changed while the page was hidden, so it is asked for again. The
    // refresh() below shows what is known by now, and a later answer arrives through the signals.
    m_services.alerts.refreshPermission();
    if (m_services.refreshSafari)
        m_services.refreshSafari();
    refresh();
}
