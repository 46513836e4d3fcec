#pragma once

#include "Quelp/onboarding/TabProtectionPresenter.h"

#include <QWidget>

class QLabel;

// The open AI tabs of a connected browser with their Paste Guard protection, and the advice to
// reload those that are not protected yet. Titles come from the page: plain text, one line.
class TabProtectionList : public QWidget {
    Q_OBJECT
public:
    TabProtectionList(const BrowserHello &hello, BrowserKind browser, QWidget *parent = nullptr);

    const TabListModel &model() const { return m_model; }

protected:
    bool event(QEvent *event) override;

private:
    void colour();

    TabListModel m_model;
    QList<QLabel *> m_symbols;
    QList<QLabel *> m_statuses;
    QLabel *m_advice = nullptr;
};

// What Safari's warning about the add-on means; shown beside the Safari how-to.
class SafariWarningNote : public QWidget {
    Q_OBJECT
public:
    explicit SafariWarningNote(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    QLabel *m_symbol;
};
