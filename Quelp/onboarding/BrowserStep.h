#pragma once

#include "Quelp/onboarding/TourServices.h"

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class SegmentedPicker;

// The tour's second step: which browser the user chats in (only browsers that exist here are
// offered), and for each chosen one the card that connects its add-on. While nothing was
// answered, the default browser is chosen when the step is shown.
class BrowserStep : public QWidget {
    Q_OBJECT
public:
    BrowserStep(const TourServices &services, bool playful, QWidget *parent = nullptr);

    SegmentedPicker *picker() const { return m_picker; }
    QList<QWidget *> cards() const { return m_cards; }
    QLabel *note() const { return m_note; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showChoice();

    TourServices m_services;
    bool m_playful;
    bool m_safariHere;
    SegmentedPicker *m_picker;
    QVBoxLayout *m_cardColumn;
    QList<QWidget *> m_cards;
    QLabel *m_note;
};
