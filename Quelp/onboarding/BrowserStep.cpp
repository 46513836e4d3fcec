/*
 * Lets the user pick a browser and keeps the picker, the connect cards and the note below them in
 * agreement with the stored choice. A pick is written to Prefs, whose browserChoiceChanged signal
 * calls showChoice(), and the default browser preselected on show takes the same route.
 * showChoice() derives all three parts from the stored value, so nothing else has to update them.
 */
#include "Quelp/onboarding/BrowserStep.h"

#include "Quelp/look/Look.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/onboarding/BrowserChoice.h"
#include "Quelp/onboarding/StepHeader.h"
#include "Quelp/onboarding/TourTexts.h"
#include "Quelp/phone/views/SegmentedPicker.h"
#include "Quelp/settings/Prefs.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QList<SegmentedPicker::Segment> pickerSegments(bool safariHere) {
    QList<SegmentedPicker::Segment> made;
    // Converts the choice's own segments into the picker's type. The tag travels along as the
    // value that picked() later hands to Prefs.
    for (const BrowserChoice::Segment &segment : BrowserChoice::segments(safariHere))
        made.append({segment.label, QString(), segment.tag});
    return made;
}

} // namespace

// Safari's presence is asked for once and then stays fixed for this page. The initialisers depend
// on the order of declaration: m_services before m_safariHere, and m_safariHere before m_picker,
// whose segments need it.
BrowserStep::BrowserStep(const TourServices &services, bool playful, QWidget *parent)
    : QWidget(parent), m_services(services), m_playful(playful),
      m_safariHere(m_services.safariHere && m_services.safariHere()),
      m_picker(new SegmentedPicker(pickerSegments(m_safariHere), this)),
      m_cardColumn(new QVBoxLayout), m_note(RichLabel::plain(QString(), this)) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const TourTexts::Heading heading = TourTexts::browserHeading(playful);
    column->addWidget(new StepHeader(2, QStringLiteral("safari"), heading.title, heading.subtitle,
                                     FrogPicture::thinking, this));
    QLabel *question = RichLabel::plain(TourTexts::browserQuestion(), this);
    WBFont::apply(question, TextStyle::headline);
    column->addWidget(question);

    // The segments keep their natural width, at the left, as a picker does.
    auto *pickerRow = new QHBoxLayout;
    pickerRow->addWidget(m_picker);
    pickerRow->addStretch(1);
    m_picker->setAccessibleName(TourTexts::browserQuestion());
    column->addLayout(pickerRow);

    m_cardColumn->setSpacing(16);
    column->addLayout(m_cardColumn);
    m_note->setWordWrap(true);
    WBFont::apply(m_note, TextStyle::body);
    WBFont::secondary(m_note);
    column->addWidget(m_note);

    Prefs *prefs = m_services.prefs;
    if (prefs) {
        // Prefs is the connection's context object, so the lambda is no longer called once the
        // object it points to is gone.
        connect(m_picker, &SegmentedPicker::picked, prefs,
                [prefs](const QString &value) { prefs->setBrowserChoice(value); });
        connect(prefs, &Prefs::browserChoiceChanged, this, &BrowserStep::showChoice);
    }
    // Fills the page for the first time. It also runs without Prefs, in which case the stored
    // choice counts as an empty string.
    showChoice();
}

void BrowserStep::showChoice() {
    const QString stored = m_services.prefs ? m_services.prefs->browserChoice() : QString();
    m_picker->setValue(BrowserChoice::selected(stored, m_safariHere));

    const QList<BrowserKind> wanted = BrowserChoice::cards(stored, m_safariHere);
    // The cards stay while their browser stays chosen: their own state (the folder help, the
    // copy confirmation) survives a change of the other browser.
    QList<BrowserKind> kept;
    for (QWidget *card : std::as_const(m_cards)) {
        const auto kind = static_cast<BrowserKind>(card->property("browser").toInt());
        if (wanted.contains(kind)) {
            kept.append(kind);
            continue;
        }
        m_cards.removeOne(card);
        card->hide();
        card->deleteLater();
    }
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        // A kept card is not made twice, and without a card factory the page still works with its
        // picker and note alone.
        if (kept.contains(wanted[i]) || !m_services.browserCard)
            continue;
        QWidget *card = m_services.browserCard(wanted[i], this);
        // The kind is stored on the widget because cards are held as plain QWidget pointers. The
        // loop above reads it back to decide which cards stay.
        card->setProperty("browser", static_cast<int>(wanted[i]));
        // Safari above Chrome.
        m_cardColumn->insertWidget(int(i), card);
        // The index in wanted is also the index in m_cards. If Safari joins a Chrome card that was
        // kept, it goes in at 0 and Chrome moves to 1.
        m_cards.insert(i, card);
        // A card can be made long after the page was styled, so it is given the current look here.
        WBFont::restyle(card, Palette::lookOf(this));
    }

    switch (BrowserChoice::note(stored, m_safariHere)) {
    case BrowserChoice::Note::noBrowser:
        m_note->setText(TourTexts::noBrowserNote(m_playful));
        m_note->show();
        break;
    case BrowserChoice::Note::choose:
        m_note->setText(TourTexts::chooseBrowserNote());
        m_note->show();
        break;
    case BrowserChoice::Note::none:
        m_note->hide();
        break;
    }
}

void BrowserStep::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    Prefs *prefs = m_services.prefs;
    if (prefs && m_services.defaultBrowser) {
        // preselect() may return nothing, and then the stored choice is left alone. A result goes
        // to Prefs rather than to the picker, so it reaches the page through the same signal as a
        // click.
        if (const auto chosen = BrowserChoice::preselect(prefs->browserChoice(),
                                                         m_services.defaultBrowser(), m_safariHere))
            prefs->setBrowserChoice(*chosen);
    }
    // Asks for Safari's state each time the page is shown, and only where Safari exists.
    if (m_safariHere && m_services.refreshSafari)
        m_services.refreshSafari();
}
