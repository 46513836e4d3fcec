/*
 * Builds the General page and keeps its two outside states current: the start-at-login entry and
 * the Claude Code connection. The look toggles simply write to Prefs. The login box always shows
 * what LaunchAtLoginToggle reports, which is read again when the page is shown, when its window
 * becomes active and when the welcome tour is done. The Claude Code section is redrawn by
 * showClaude() from the connector's state, on its signals and on each show. The services held by
 * reference or pointer must outlive the page.
 */
#include "Quelp/settingswindow/GeneralSettings.h"

#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/claude/ClaudeCodeConnector.h"
#include "Quelp/look/LegalLinks.h"
#include "Quelp/look/StatusDot.h"
#include "Quelp/look/TextSizePicker.h"
#include "Quelp/platform/updates/UpdateController.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/settingswindow/LaunchAtLoginToggle.h"
#include "Quelp/settingswindow/SettingsForm.h"
#include "WimbleCore/base/ClockTime.h"
#include "WimbleCore/running/StartAtLogin.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Sets the value before connecting, so that building the page does not call `store`. The parent is
// the connection's context, so the callback ends with the page.
QCheckBox *boundToggle(QVBoxLayout *rows, const QString &text, bool value, QWidget *parent,
                       std::function<void(bool)> store) {
    QCheckBox *box = SettingsForm::addToggle(rows, text, parent);
    box->setChecked(value);
    QObject::connect(box, &QCheckBox::toggled, parent, std::move(store));
    return box;
}

} // namespace

GeneralSettings::GeneralSettings(Services services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)) {
    SettingsForm *form = SettingsForm::fill(this);
    buildLook(form);
    buildGeneral(form);
    buildAbout(form);
    buildClaude(form);
}

QString GeneralSettings::lastHeardText(const QDateTime &signal, const QDateTime &now) {
    const QLocale locale;
    const QDateTime local = signal.toLocalTime();
    QString when = ClockTime::text(local.time(), locale);
    // Both dates are compared in local time, and the day is added by calendar date, not by elapsed
    // time: a signal at 23:50 read at 00:10 gets its date, although only 20 minutes have passed.
    if (local.date() != now.toLocalTime().date())
        when = locale.toString(local.date(), QLocale::ShortFormat) + QLatin1Char(' ') + when;
    return QStringLiteral("Last heard from Claude Code at ") + when + QLatin1Char('.');
}

void GeneralSettings::buildLook(SettingsForm *form) {
    Prefs &prefs = m_services.prefs;
    QVBoxLayout *rows = form->section(QStringLiteral("Look and feel"));
    QCheckBox *playful = boundToggle(rows, QStringLiteral("Playful"), prefs.playful(), this,
                                     [&prefs](bool on) { prefs.setPlayful(on); });
    playful->setAccessibleDescription(
        QStringLiteral("The frog, friendly wording and frog sounds. Off gives the plain look, "
                       "plain wording and standard sounds."));
    rows->addWidget(SettingsForm::note(
        QStringLiteral("The frog, friendly words and frog sounds. Turn it off for the plain look, "
                       "plain words and standard sounds."),
        this));
    rows->addWidget(new TextSizePicker(prefs, this));
    boundToggle(rows, QStringLiteral("High contrast (stronger text and outlines)"),
                prefs.highContrast(), this, [&prefs](bool on) { prefs.setHighContrast(on); });
    rows->addWidget(SettingsForm::note(
        QStringLiteral("High contrast also turns on by itself when high contrast is on in your "
                       "desktop's accessibility settings."),
        this));
}

void GeneralSettings::buildGeneral(SettingsForm *form) {
    QVBoxLayout *rows = form->section(QStringLiteral("General"));
    // Built anew from the same three services at each use, here and in showLogin() and
    // loginToggled(), so nothing about the entry is remembered between them.
    LaunchAtLoginToggle chain(m_services.login, m_services.prefs, m_services.selfTest);
    m_login = SettingsForm::addToggle(rows, StartAtLogin::label(), this);
    // Must come before the connection below, otherwise showing the present state would count as a
    // request to change it.
    m_login->setChecked(chain.initial());
    connect(m_login, &QCheckBox::toggled, this, &GeneralSettings::loginToggled);
    // Finishing the welcome tour writes the entry while this page may be open.
    connect(&m_services.prefs, &Prefs::onboardingDoneChanged, this, &GeneralSettings::showLogin);

    auto *buttons = new QHBoxLayout;
    auto *tour = new QPushButton(QStringLiteral("Show the welcome tour again"), this);
    connect(tour, &QPushButton::clicked, this, [this] {
        // Tested at the click, because calling an empty std::function throws; the button is there
        // either way.
        if (m_services.showTour)
            m_services.showTour();
    });
    buttons->addWidget(tour);
    // Without an update controller the button is left out altogether. The lambda copies the
    // pointer, not the local variable's address.
    if (UpdateController *updates = m_services.updates) {
        auto *check = new QPushButton(QStringLiteral("Check for updates…"), this);
        connect(check, &QPushButton::clicked, this, [updates] { updates->checkForUpdates(); });
        buttons->addWidget(check);
    }
    buttons->addStretch();
    rows->addLayout(buttons);
}

void GeneralSettings::buildAbout(SettingsForm *form) {
    QVBoxLayout *rows = form->section(QStringLiteral("About Quelp"));
    rows->addWidget(new LegalLinks(this));
    rows->addWidget(SettingsForm::note(
        QStringLiteral("Quelp works with Claude, ChatGPT and Gemini, and isn't made by or "
                       "affiliated with Anthropic, OpenAI or Google."),
        this));
}

void GeneralSettings::buildClaude(SettingsForm *form) {
    QVBoxLayout *rows = form->section(QStringLiteral("Advanced: Claude Code (for programmers)"));
    auto *line = new QHBoxLayout;
    // The dot, the button and the two notes start without text; the showClaude() call at the end
    // of this function fills them in.
    m_claudeDot = new StatusDot(false, QString(), this);
    m_claudeButton = new QPushButton(this);
    line->addWidget(m_claudeDot, 0, Qt::AlignVCenter);
    line->addStretch();
    line->addWidget(m_claudeButton, 0, Qt::AlignVCenter);
    rows->addLayout(line);
    rows->addWidget(SettingsForm::note(
        QStringLiteral("Only useful if you use Claude Code. Get alerts when it finishes or needs "
                       "you. Quelp saves a backup of Claude Code's settings first and keeps "
                       "everything already there."),
        this));
    m_claudeMessage = SettingsForm::note(QString(), this, false);
    rows->addWidget(m_claudeMessage);
    m_lastHeard = SettingsForm::note(QString(), this);
    rows->addWidget(m_lastHeard);

    ClaudeCodeConnector &claude = m_services.claude;
    connect(m_claudeButton, &QPushButton::clicked, this, [&claude] {
        // Decided from the connector's state at the moment of the click, not from the button's
        // text. The page is redrawn through the connector's signals, not here.
        if (claude.connected())
            claude.disconnect();
        else
            claude.connect();
    });
    QObject::connect(&claude, &ClaudeCodeConnector::connectedChanged, this,
                     &GeneralSettings::showClaude);
    QObject::connect(&claude, &ClaudeCodeConnector::messageChanged, this,
                     &GeneralSettings::showClaude);
    // The alert center is optional, so both this connection and the reading in showClaude() test
    // for null.
    if (m_services.alerts)
        QObject::connect(m_services.alerts, &AlertCenter::lastClaudeCodeSignalChanged, this,
                         &GeneralSettings::showClaude);
    showClaude();
}

// Redraws the whole Claude Code section from the connector, so any of its signals can lead here
// and the order in which they arrive does not matter.
void GeneralSettings::showClaude() {
    const ClaudeCodeConnector &claude = m_services.claude;
    const bool on = claude.connected();
    m_claudeDot->set(on, on ? QStringLiteral("Connected") : QStringLiteral("Not connected"));
    m_claudeButton->setText(on ? QStringLiteral("Disconnect")
                               : QStringLiteral("Connect Claude Code"));
    // The visible text is just "Disconnect" when connected; a screen reader user may not have the
    // section's title at hand, so the spoken name says from what.
    m_claudeButton->setAccessibleName(on ? QStringLiteral("Disconnect Claude Code")
                                         : QStringLiteral("Connect Claude Code"));
    m_claudeMessage->setVisible(claude.message().has_value());
    m_claudeMessage->setText(claude.message().value_or(QString()));
    const std::optional<QDateTime> heard =
        m_services.alerts ? m_services.alerts->lastClaudeCodeSignal() : std::nullopt;
    // Hidden until a signal has been heard, and without an alert center, so the line never appears
    // with an empty time.
    m_lastHeard->setVisible(heard.has_value());
    if (heard)
        m_lastHeard->setText(lastHeardText(*heard, QDateTime::currentDateTime()));
}

void GeneralSettings::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The connector looks again first, so that showClaude() draws the state found now and not the
    // one from the last time the page was open.
    m_services.claude.refresh();
    showClaude();
    showLogin();
}

void GeneralSettings::changeEvent(QEvent *event) {
    QWidget::changeEvent(event);
    // The entry may have changed elsewhere while the window was in the background.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        showLogin();
}

void GeneralSettings::showLogin() {
    const LaunchAtLoginToggle chain(m_services.login, m_services.prefs, m_services.selfTest);
    // Without the blocker, correcting the box would run loginToggled() and change the entry that
    // is only being displayed.
    const QSignalBlocker quiet(m_login);
    m_login->setChecked(chain.initial());
}

void GeneralSettings::loginToggled(bool on) {
    LaunchAtLoginToggle chain(m_services.login, m_services.prefs, m_services.selfTest);
    // The box takes the state that change() returns, which need not be the one asked for: if it
    // returns false after a tick, the box goes back to unticked.
    const bool shown = chain.change(on);
    // Keeps that correction from emitting toggled and entering this function a second time.
    const QSignalBlocker quiet(m_login);
    m_login->setChecked(shown);
}
