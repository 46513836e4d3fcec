/*
 * Builds the "Saved instructions" page once in the constructor and keeps it current through
 * refresh, which rereads the store, the preferences and the hot key and rewrites what depends on
 * them. Signals from those three objects all lead there, so no slot has to know what changed. The
 * explainer follows a path of its own, followTrust, which runs at construction, on the explainer's
 * signal and whenever the page is shown. Several services may be unset, and widgets made from them
 * then stay null.
 */
#include "Quelp/settingswindow/LibrarySettings.h"

#include "Quelp/hotkey/HotKey.h"
#include "Quelp/instructions/InstructionStore.h"
#include "Quelp/look/AccessibilityExplainer.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/settingswindow/SettingsForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The store and the preferences are held as references, so both must outlive the page.
LibrarySettings::LibrarySettings(Services services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)) {
    SettingsForm *form = SettingsForm::fill(this);

    QVBoxLayout *keys = form->section(QStringLiteral("Keyboard shortcut"));
    auto *row = new QHBoxLayout;
    m_what = new QLabel(this);
    QLabel *what = m_what;
    WBFont::apply(what, TextStyle::body);
    what->setWordWrap(true); // the recorder keeps its width at every text size
    row->addWidget(what, 1);
    // Without a maker for the control, a plain label stands in and refresh fills it. With one,
    // m_shortcutText stays null, which refresh tests.
    if (m_services.shortcut) {
        row->addWidget(m_services.shortcut(this), 0, Qt::AlignVCenter);
    } else {
        m_shortcutText = new QLabel(this);
        WBFont::apply(m_shortcutText, TextStyle::body, FontWeight::medium);
        row->addWidget(m_shortcutText);
    }
    keys->addLayout(row);
    // A recorded shortcut that cannot be held would otherwise look as if it worked.
    m_problem = SettingsForm::note(QString(), this, false);
    m_problem->setStyleSheet(QStringLiteral("color: #c76a00;"));
    keys->addWidget(m_problem);
    // Only on the user's click: it changes the desktop's own settings.
    m_addToDesktop = new QPushButton(addToDesktopTitle, this);
    connect(m_addToDesktop, &QPushButton::clicked, this, [this] {
        // The result is dropped because refresh asks the hot key again for its problem and its
        // offer, so the labels and the button follow its state after the attempt.
        if (m_services.hotKey)
            (void)m_services.hotKey->addToDesktop();
        refresh();
    });
    keys->addWidget(m_addToDesktop, 0, Qt::AlignLeft);
    m_conflict = SettingsForm::note(QString(), this, false);
    m_conflict->setStyleSheet(QStringLiteral("color: #c76a00;"));
    keys->addWidget(m_conflict);
    // The maker may return any kind of widget. One that is not an AccessibilityExplainer has no
    // signal to follow, so its visibility is settled only here and in showEvent.
    if (m_services.explainer) {
        m_explainer = m_services.explainer(this);
        keys->addWidget(m_explainer);
        // The explainer checks every second while shown; its answer takes it away.
        if (auto *explainer = qobject_cast<AccessibilityExplainer *>(m_explainer))
            connect(explainer, &AccessibilityExplainer::allowedChanged, this,
                    &LibrarySettings::followTrust);
        followTrust();
    }

    // The zero only holds the place: the refresh that ends the constructor writes the real count
    // through m_header.
    QVBoxLayout *library = form->section(header(0));
    m_header = form->lastHeader();
    // The instructions file cannot be read or was not saved: the list shown is not what is on
    // disk, and the user should know before editing it.
    m_fileProblem = SettingsForm::note(QString(), this, false);
    m_fileProblem->setObjectName(QStringLiteral("instructionsFileProblem"));
    m_fileProblem->setStyleSheet(QStringLiteral("color: #c76a00;"));
    library->addWidget(m_fileProblem);
    if (m_services.mascot) {
        m_mascot = m_services.mascot(this);
        library->addWidget(m_mascot, 0, Qt::AlignHCenter);
    }
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("New…"), this);
    add->setAccessibleName(QStringLiteral("New saved instruction"));
    connect(add, &QPushButton::clicked, this, [this] {
        if (m_services.newInstruction)
            m_services.newInstruction();
    });
    auto *bring = new QPushButton(QStringLiteral("Bring in from a file…"), this);
    // The store does the work itself. The page's count follows through itemsChanged, connected
    // below.
    connect(bring, &QPushButton::clicked, &m_services.store, &InstructionStore::importWithPanel);
    auto *save = new QPushButton(QStringLiteral("Save a copy to a file…"), this);
    connect(save, &QPushButton::clicked, &m_services.store, &InstructionStore::exportWithPanel);
    // The file actions on a line of their own, so the three fit at every text size.
    library->addWidget(add, 0, Qt::AlignLeft);
    buttons->addWidget(bring);
    buttons->addWidget(save);
    buttons->addStretch();
    library->addLayout(buttons);
    library->addWidget(SettingsForm::note(
        QStringLiteral("Save a copy to keep a backup, or to move your instructions to another "
                       "computer."),
        this));

    connect(&m_services.store, &InstructionStore::itemsChanged, this, &LibrarySettings::refresh);
    connect(&m_services.prefs, &Prefs::playfulChanged, this, &LibrarySettings::refresh);
    connect(&m_services.prefs, &Prefs::hotKeyChanged, this, &LibrarySettings::refresh);
    if (m_services.hotKey)
        connect(m_services.hotKey, &HotKey::stateChanged, this, &LibrarySettings::refresh);
    // Has to come last: refresh writes to the header, the notes and the button without null tests,
    // so they must exist by now.
    refresh();
}

QString LibrarySettings::conflictNote(const QStringList &programs) {
    // The empty string is what makes refresh hide the warning.
    if (programs.isEmpty())
        return {};
    return QStringLiteral("Heads up: ") + programs.join(QStringLiteral(", ")) +
           QStringLiteral(" may use Alt+Space too. If the search box doesn't open, choose a "
                          "different shortcut here (for example Alt+Shift+Space).");
}

QString LibrarySettings::rowText(bool everyApp) {
    return everyApp ? QStringLiteral("Open the search box from any app")
                    : QStringLiteral("Open the search box from X11 apps");
}

QString LibrarySettings::header(qsizetype count) {
    return QStringLiteral("Your saved instructions (%1)").arg(count);
}

void LibrarySettings::followTrust() {
    // With no `trusted` function the answer counts as "not trusted", so the explainer stays
    // visible.
    if (m_explainer)
        m_explainer->setVisible(!(m_services.trusted && m_services.trusted()));
}

void LibrarySettings::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Trust can change while the page is hidden, when the explainer is not checking, so it is
    // asked afresh here.
    followTrust();
}

void LibrarySettings::refresh() {
    const qsizetype count = m_services.store.items().size();
    m_header->setText(header(count));
    // Needs both the playful voice and an empty library, so the first saved instruction hides it,
    // and so does turning the voice off.
    if (m_mascot)
        m_mascot->setVisible(m_services.prefs.playful() && count == 0);
    const QString note =
        conflictNote(m_services.hotKey ? m_services.hotKey->possibleConflicts() : QStringList());
    m_conflict->setText(note);
    // A hidden label takes no room in the layout, so an empty note leaves no gap. The problem
    // notes below work the same way.
    m_conflict->setVisible(!note.isEmpty());
    const QString problem = m_services.hotKey ? m_services.hotKey->problem() : QString();
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    m_addToDesktop->setVisible(m_services.hotKey && m_services.hotKey->desktopOffer());
    // Without a hot key the wider wording is used; only a reach of x11Windows gives the narrower
    // one.
    m_what->setText(
        rowText(!m_services.hotKey || m_services.hotKey->reach() != HotKey::Reach::x11Windows));
    const QString fileProblem = m_services.store.fileProblem();
    m_fileProblem->setText(fileProblem);
    m_fileProblem->setVisible(!fileProblem.isEmpty());
    if (m_shortcutText && m_services.hotKey)
        m_shortcutText->setText(m_services.hotKey->shortcut());
}
