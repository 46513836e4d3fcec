/*
 * Shows the guard's switch, what it looks for, and the user's own words. The preferences hold the
 * word list: add and the remove buttons only store a new list there, and customWordsChanged brings
 * showWords back to rebuild the rows from it. A wordsChanged signal rebuilds them too, so the
 * notes on words not taken stay current. The explainer follows the guard's active state, and the
 * remove icons are redrawn when the look changes.
 */
#include "Quelp/settingswindow/PasteGuardSettings.h"

#include "Quelp/look/BoldText.h"
#include "Quelp/look/Palette.h"
#include "Quelp/look/Symbols.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/pasteguard/PasteGuard.h"
#include "Quelp/pasteguard/PasteGuardWords.h"
#include "Quelp/settings/Prefs.h"
#include "Quelp/settingswindow/SettingsForm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The double asterisks mark the bold parts. One string feeds both the label and, through
// BoldText::plain, its accessible name, so the two keep the same wording.
const QString looksFor = QStringLiteral(
    "Quelp looks for things like your **Social Security number**, **bank and card numbers**, "
    "**passwords**, your **home address**, **medical record numbers** and **health insurance "
    "member IDs**, plus secret keys and long lists of emails or phone numbers.");

// Why a word of the list is not watched for, or nothing.
QString notTaken(const PasteGuardWords *words, const QString &word) {
    // Without the words object nothing is known about dropped words, so the rows carry no note.
    if (!words)
        return {};
    // The list's word is trimmed before comparing, but letter case must match exactly.
    for (const SensitiveScanner::DroppedWord &dropped : words->words().dropped)
        if (dropped.word == word.trimmed())
            return dropped.reason == SensitiveScanner::DroppedWord::Reason::tooLong
                       ? QStringLiteral("Too long to watch for")
                       : QStringLiteral("Not watched for: the list is full");
    return {};
}

} // namespace

PasteGuardSettings::PasteGuardSettings(Services services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services)) {
    SettingsForm *form = SettingsForm::fill(this);
    // This names the caller's Prefs object, not a copy, so the lambdas below can capture it by
    // reference and still run after the constructor returns. The object must outlive the page.
    Prefs &prefs = m_services.prefs;

    QVBoxLayout *top = form->section(QString());
    if (m_services.mascot) {
        m_mascot = m_services.mascot(this);
        top->addWidget(m_mascot, 0, Qt::AlignHCenter);
        m_mascot->setVisible(prefs.playful());
        connect(&prefs, &Prefs::playfulChanged, this,
                [this, &prefs] { m_mascot->setVisible(prefs.playful()); });
    }
    QCheckBox *enabled = SettingsForm::addToggle(
        top, QStringLiteral("Warn me before I paste private details into an AI chat"), this);
    // Set before the signal is connected, so showing the stored value does not write it back.
    enabled->setChecked(prefs.pasteGuardEnabled());
    connect(enabled, &QCheckBox::toggled, this,
            [&prefs](bool on) { prefs.setPasteGuardEnabled(on); });
    auto *what = new QLabel(BoldText::toRichText(looksFor), this);
    what->setTextFormat(Qt::RichText);
    what->setWordWrap(true);
    what->setAccessibleName(BoldText::plain(looksFor));
    WBFont::apply(what, TextStyle::callout);
    top->addWidget(what);
    top->addWidget(SettingsForm::note(
        QStringLiteral("It checks when you paste into Claude, ChatGPT or Gemini (in your web "
                       "browser or their desktop apps), on your computer. Quelp never saves what "
                       "you paste or sends it anywhere."),
        this));
    if (m_services.explainer) {
        m_explainer = m_services.explainer(this);
        top->addWidget(m_explainer);
        if (m_services.guard)
            connect(m_services.guard, &PasteGuard::activeChanged, this,
                    &PasteGuardSettings::followGuard);
        followGuard();
    }

    QVBoxLayout *words = form->section(
        QStringLiteral("Also watch for these words (for example family names or your company)"));
    auto *entryRow = new QHBoxLayout;
    m_entry = new QLineEdit(this);
    m_entry->setPlaceholderText(QStringLiteral("Add a word or name"));
    m_entry->setAccessibleName(QStringLiteral("Word or name to watch for"));
    WBFont::apply(m_entry, TextStyle::body);
    m_add = new QPushButton(QStringLiteral("Add"), this);
    // The field starts empty, and textChanged fires only on a change, so the button has to be
    // switched off by hand here.
    m_add->setEnabled(false);
    entryRow->addWidget(m_entry, 1);
    entryRow->addWidget(m_add);
    words->addLayout(entryRow);
    // Holds nothing but the word rows or the "None yet." note, so showWords can empty it without
    // touching the entry row.
    m_list = new QVBoxLayout;
    m_list->setSpacing(4);
    words->addLayout(m_list);

    connect(m_entry, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_add->setEnabled(!text.trimmed().isEmpty()); });
    // Return works even while the Add button is disabled, so add can be called with blank text;
    // added turns that away.
    connect(m_entry, &QLineEdit::returnPressed, this, &PasteGuardSettings::add);
    connect(m_add, &QPushButton::clicked, this, &PasteGuardSettings::add);
    connect(&prefs, &Prefs::customWordsChanged, this, &PasteGuardSettings::showWords);
    if (m_services.words)
        connect(m_services.words, &PasteGuardWords::wordsChanged, this,
                &PasteGuardSettings::showWords);
    showWords();
}

std::optional<QStringList> PasteGuardSettings::added(const QStringList &words,
                                                     const QString &entry) {
    const QString word = entry.trimmed();
    // With "Acme" in the list, " acme " is trimmed to "acme" and gives nothing, while "Bolt" gives
    // "Acme", "Bolt". No value means there is nothing to store.
    if (word.isEmpty() || words.contains(word, Qt::CaseInsensitive))
        return std::nullopt;
    QStringList more = words;
    more.append(word);
    return more;
}

QStringList PasteGuardSettings::removed(const QStringList &words, const QString &word) {
    QStringList fewer = words;
    // Unlike added, this compares letter case: removing "Acme" leaves an "acme" in place.
    fewer.removeAll(word);
    return fewer;
}

// 16 points at the standard text size, growing with the text beside it.
void PasteGuardSettings::sizeRemove(QToolButton *remove) const {
    // Rounded to whole pixels: a scale of 1.5 gives 24, and 1.3 gives 20.8, so 21.
    const int side = static_cast<int>(std::lround(16 * Palette::lookOf(this).scale));
    remove->setIcon(Symbols::icon(QStringLiteral("xmark.circle.fill"),
                                  palette().color(QPalette::PlaceholderText), side));
    remove->setIconSize(QSize(side, side));
}

bool PasteGuardSettings::event(QEvent *event) {
    // The buttons are found by the object name that showWords gives them, so the two strings must
    // stay equal. The event still goes on to QWidget.
    if (event->type() == WBRoot::lookChangeEvent())
        for (QToolButton *remove : findChildren<QToolButton *>(QStringLiteral("remove")))
            sizeRemove(remove);
    return QWidget::event(event);
}

void PasteGuardSettings::followGuard() {
    // Without a guard the explainer stays visible. m_explainer is used without a null test because
    // the only calls are set up in the constructor branch that makes it.
    m_explainer->setVisible(!(m_services.guard && m_services.guard->active()));
}

void PasteGuardSettings::add() {
    if (auto more = added(m_services.prefs.customWords(), m_entry->text()))
        m_services.prefs.setCustomWords(*more);
    // Cleared even when nothing was added, so a duplicate disappears from the field as well.
    m_entry->clear();
}

void PasteGuardSettings::showWords() {
    // takeAt gives null once the layout is empty, which ends the loop. The taken item belongs to
    // this code, and deleting it does not delete its widget.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        // Later: a row's own remove button may be the one calling.
        if (QWidget *widget = item->widget()) {
            // deleteLater waits for the event loop, so without hiding, the old row could stay on
            // screen beside the new ones.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const QStringList words = m_services.prefs.customWords();
    if (words.isEmpty()) {
        QLabel *none = SettingsForm::note(QStringLiteral("None yet."), this);
        WBFont::apply(none, TextStyle::body);
        m_list->addWidget(none);
        return;
    }
    for (const QString &word : words) {
        auto *row = new QWidget(this);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto *text = new QLabel(row);
        // The word is the user's own text; as plain text, any markup in it is shown as typed.
        text->setTextFormat(Qt::PlainText);
        text->setText(word);
        WBFont::apply(text, TextStyle::body);
        line->addWidget(text);
        const QString why = notTaken(m_services.words, word);
        if (!why.isEmpty())
            line->addWidget(SettingsForm::note(why, row));
        line->addStretch();
        auto *remove = new QToolButton(row);
        remove->setAutoRaise(true);
        remove->setAccessibleName(QStringLiteral("Remove ") + word);
        remove->setObjectName(QStringLiteral("remove"));
        sizeRemove(remove);
        // The word is captured by value because the loop's list is gone by the time of a click.
        // The stored list is read again then, so changes made since the row was built are kept.
        connect(remove, &QToolButton::clicked, this, [this, word] {
            m_services.prefs.setCustomWords(removed(m_services.prefs.customWords(), word));
        });
        line->addWidget(remove);
        m_list->addWidget(row);
    }
}
