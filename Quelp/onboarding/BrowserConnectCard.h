#pragma once

#include "Quelp/onboarding/BrowserCardPresenter.h"
#include "Quelp/onboarding/BrowserCardSources.h"

#include <QWidget>

class QLabel;
class QTimer;
class QVBoxLayout;
class WBButton;

// Where the user connects one browser's add-on and sees whether it is connected: the status,
// the Connect button and how-to, the test build's extra steps, the checklist after 20 s of
// waiting and, once connected, the open AI tabs. Drawn in a card of its own in the tour, as a
// plain row in the settings form (`inForm`). It ticks every 2 s while shown.
class BrowserConnectCard : public QWidget {
    Q_OBJECT
public:
    BrowserConnectCard(BrowserKind browser, bool inForm, BrowserCardSources sources,
                       QWidget *parent = nullptr);

    BrowserKind browser() const { return m_browser; }
    const BrowserCardModel &model() const { return m_model; }
    bool extrasShown() const { return m_showExtras; }
    bool copied() const { return m_copied; }
    QTimer *ticker() const { return m_timer; }

    // Reads the sources again (their change signals and the tick call it).
    void refresh();
    // The 2-second tick: a new `now`, and Safari asked again for a Safari card.
    void tick();
    // The Connect and Try again buttons.
    void connectBrowser();
    // The folder help's two buttons.
    void showFolder();
    void copyLocation();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    BrowserCardInput input() const;
    void rebuild();
    void addStatus(QWidget *header);
    void addConnectPart(QVBoxLayout *column);
    void addChecklist(QVBoxLayout *column);
    void addExtras(QVBoxLayout *column);
    QWidget *folderHelp(QWidget *parent);
    void colour();

    BrowserKind m_browser;
    bool m_inForm;
    BrowserCardSources m_sources;
    BrowserCardModel m_model;
    bool m_filled = false;
    QDateTime m_now;
    bool m_showExtras = false;
    bool m_copied = false;
    QTimer *m_timer;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_outer;
    QList<QLabel *> m_orange;
    QList<QLabel *> m_accent;
    QList<QPair<QLabel *, QString>> m_symbols; // accent-coloured symbols
};
