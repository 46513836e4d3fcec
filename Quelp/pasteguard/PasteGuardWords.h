#pragma once

#include "WimbleCore/scanner/SensitiveScanner.h"

#include <QObject>
#include <QString>

class Prefs;

// The user's Paste Guard words as the scanner takes them, kept up to date with the setting.
// The scanner takes a bounded number of words of bounded length; whenever the words are loaded
// or changed and some are not taken, one log line says how many and why (never the words: they
// are the user's private ones). What was not taken is here for the settings page to show.
// Main thread only.
class PasteGuardWords : public QObject {
    Q_OBJECT
public:
    // Reads the words from `prefs` at once (the load), then after every change of them.
    explicit PasteGuardWords(Prefs &prefs, QObject *parent = nullptr);

    const SensitiveScanner::CustomWords &words() const { return m_words; }

    // The log line for words some of which were not taken; empty when all were.
    static QString notTakenLine(const SensitiveScanner::CustomWords &words);

signals:
    void wordsChanged();

private:
    void take();

    Prefs &m_prefs;
    SensitiveScanner::CustomWords m_words;
};
