/*
 * Keeps the scanner's form of the user's custom words in step with the preferences, logging a
 * count when some are left out. The constructor and each later change both go through take(),
 * which replaces the whole result before it signals.
 */
#include "Quelp/pasteguard/PasteGuardWords.h"

#include "Quelp/settings/Prefs.h"
#include "WimbleCore/base/Log.h"

PasteGuardWords::PasteGuardWords(Prefs &prefs, QObject *parent) : QObject(parent), m_prefs(prefs) {
    // The signal from this first load reaches nobody, as nothing can be connected yet; an owner
    // reads words() after construction.
    take();
    connect(&m_prefs, &Prefs::customWordsChanged, this, &PasteGuardWords::take);
}

void PasteGuardWords::take() {
    m_words = SensitiveScanner::takeCustomWords(m_prefs.customWords());
    const QString line = notTakenLine(m_words);
    if (!line.isEmpty())
        Log::line(line);
    emit wordsChanged();
}

QString PasteGuardWords::notTakenLine(const SensitiveScanner::CustomWords &words) {
    if (words.dropped.isEmpty())
        return {};
    qsizetype tooLong = 0;
    for (const SensitiveScanner::DroppedWord &word : words.dropped) {
        if (word.reason == SensitiveScanner::DroppedWord::Reason::tooLong)
            ++tooLong;
    }
    // Both %1 markers get the word limit. With 5 words dropped, 2 of them too long, the line
    // reports 5 not taken, 2 too long and 3 beyond the limit.
    return QStringLiteral("Quelp: Paste Guard takes up to %1 words of up to %2 characters each; %3 "
                          "of yours were not taken (%4 too long, %5 beyond the first %1)")
        .arg(SensitiveScanner::maxCustomWords)
        .arg(SensitiveScanner::maxCustomWordLength)
        .arg(words.dropped.size())
        .arg(tooLong)
        .arg(words.dropped.size() - tooLong);
}
