#pragma once

#include "Quelp/usage/views/UsageCardPresenter.h"
#include "Quelp/usage/views/UsageViewSetup.h"
#include "WimbleCore/usage/UsageServiceID.h"

#include <QList>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

class QLabel;

class QVBoxLayout;
class UsageLinkButton;
class UsageMeter;
class UsageProgress;

// The usage of one service: compact in the tray popover, full on the usage page. It follows
// the meter: every published change (a message, a limit, the minute clock) redraws it from a
// fresh snapshot. It draws no frame of its own; the caller places it.
class UsageCard : public QWidget {
    Q_OBJECT
    // The main line's figure while it rolls to a new count.
    Q_PROPERTY(int rolledFigure READ rolledFigure WRITE setRolledFigure)
public:
    UsageCard(UsageMeter &meter, UsageServiceID service, bool compact, UsageViewSetup setup = {},
              QWidget *parent = nullptr);

    UsageServiceID service() const { return m_service; }
    bool compact() const { return m_compact; }
    // What the card shows now.
    const UsageCardModel &model() const { return m_model; }
    QList<UsageProgress *> bars() const { return m_bars; }

    // Reads the meter again (the meter's signals call it).
    void refresh();

    // The figure the main line shows now, and whether it is still rolling to the model's.
    int rolledFigure() const { return m_figure; }
    void setRolledFigure(int figure);
    bool rolling() const { return !m_roll.isNull(); }
    QLabel *mainLine() const { return m_mainLine; }
    QLabel *heading() const { return m_heading; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void showModel();
    void colour();
    // Shows the new main line, its figure counting up (or down) from the one shown before
    // when the counts changed, under the look kit's animation.
    void showMainLine(int previousKey);

    UsageMeter &m_meter;
    UsageServiceID m_service;
    bool m_compact;
    UsageViewSetup m_setup;
    UsageCardModel m_model;
    bool m_filled = false; // the model was shown once
    QVBoxLayout *m_column;
    QLabel *m_heading;
    QWidget *m_limitRow;
    QLabel *m_limitSymbol;
    QLabel *m_limitLine;
    QLabel *m_mainLine;
    QLabel *m_caption = nullptr;
    QLabel *m_secondLine = nullptr;
    QLabel *m_smallLine = nullptr;
    QVBoxLayout *m_barColumn;
    QList<UsageProgress *> m_bars;
    UsageLinkButton *m_button = nullptr;
    int m_figure = 0;
    QPointer<QPropertyAnimation> m_roll;
};
