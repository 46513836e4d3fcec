/*
 * Builds the whole page once, in the constructor, as one scrolling column of cards. After that the
 * switch, its note and the reset problem line are what this code changes. A click on the switch
 * goes to Prefs, and a change in Prefs comes back through showSetting(), so the two stay equal
 * whichever side moved first. The reset link runs askToReset(), which asks m_confirm before it
 * touches the meter.
 */
#include "Quelp/usage/views/UsageSettings.h"

#include "Quelp/look/Card.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/usage/UsageMeter.h"
#include "Quelp/usage/views/UsageCard.h"
#include "Quelp/usage/views/UsageIntro.h"
#include "Quelp/usage/views/UsageLinkButton.h"
#include "Quelp/usage/views/UsageTexts.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// One group of the page's form.
Card *section(QVBoxLayout *column) {
    auto *card = new Card;
    card->column()->setSpacing(6);
    // The kit's card aligns its items, which gives wrapped lines their size-hint width and
    // height; a form section wants them as wide as the section, as tall as they wrap.
    card->column()->setAlignment(Qt::Alignment());
    column->addWidget(card);
    return card;
}

} // namespace

// An empty confirm is replaced by the dialog here, so askToReset() can call m_confirm without a
// check; calling an empty std::function would throw.
UsageSettings::UsageSettings(UsageMeter &meter, Prefs &prefs, UsageViewSetup setup, Confirm confirm,
                             QWidget *parent)
    : QWidget(parent), m_meter(meter), m_prefs(prefs),
      m_confirm(confirm ? std::move(confirm) : Confirm(&UsageSettings::confirmWithDialog)) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // The form follows the viewport's width, so long texts wrap and the page needs to scroll only
    // vertically.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *form = new QWidget;
    form->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(form);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    m_intro = new UsageIntro;
    section(column)->add(m_intro);

    // The false asks for the full card, not the compact one. m_cards keeps the order of
    // allUsageServices.
    for (const UsageServiceID service : allUsageServices) {
        auto *card = new UsageCard(meter, service, false, setup);
        card->setContentsMargins(0, 4, 0, 4);
        section(column)->add(card);
        m_cards.append(card);
    }

    Card *display = section(column);
    m_toggle = new QCheckBox(UsageTexts::menuBarToggle());
    WBFont::apply(m_toggle, TextStyle::body);
    display->add(m_toggle);
    m_note = RichLabel::plain(QString(), display);
    m_note->setWordWrap(true);
    WBFont::apply(m_note, TextStyle::caption);
    WBFont::secondary(m_note);
    display->add(m_note);
    connect(m_toggle, &QCheckBox::toggled, this, [this](bool on) {
        // showSetting() also triggers this signal when it changes the box. If the setting turns on
        // elsewhere, the box is checked, toggled(true) arrives, the setting is already true and
        // nothing is written back.
        if (on != m_prefs.showUsageInMenuBar())
            m_prefs.setShowUsageInMenuBar(on);
    });
    connect(&m_prefs, &Prefs::showUsageInMenuBarChanged, this, &UsageSettings::showSetting);
    connect(&m_prefs, &Prefs::playfulChanged, this, &UsageSettings::showSetting);

    Card *reset = section(column);
    m_resetLink = new UsageLinkButton(UsageTexts::resetLink());
    m_resetLink->set(UsageTexts::resetLink(), UsageTexts::resetLinkHint());
    connect(m_resetLink, &QAbstractButton::clicked, this, &UsageSettings::askToReset);
    reset->column()->addWidget(m_resetLink, 0, Qt::AlignLeft);
    m_resetProblem = RichLabel::plain(UsageTexts::resetFailed(), reset);
    m_resetProblem->setWordWrap(true);
    WBFont::apply(m_resetProblem, TextStyle::caption);
    m_resetProblem->hide();
    reset->add(m_resetProblem);
    column->addStretch();

    // Runs last because it fills both m_toggle and m_note, which must exist by now.
    showSetting();
}

void UsageSettings::showSetting() {
    m_toggle->setChecked(m_prefs.showUsageInMenuBar());
    m_note->setText(UsageTexts::menuBarNote(m_prefs.playful()));
}

// Declining leaves the problem line as it was; a confirmed reset shows or hides it by its own
// result.
void UsageSettings::askToReset() {
    if (!m_confirm(this))
        return;
    // A failed reset clears nothing; the cards go on showing the counts that are still there.
    m_resetProblem->setVisible(!m_meter.reset());
}

// Blocks until the user answers. Cancel is both the default and the escape button, so Return or
// Escape on the freshly opened dialog keeps the counts. The result is true only for a click on the
// reset button itself.
bool UsageSettings::confirmWithDialog(QWidget *page) {
    QMessageBox box(page);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(UsageTexts::confirmTitle());
    box.setText(UsageTexts::confirmTitle());
    box.setInformativeText(UsageTexts::confirmMessage());
    QPushButton *reset = box.addButton(UsageTexts::confirmButton(), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(UsageTexts::cancelButton(), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == reset;
}
