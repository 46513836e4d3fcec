#pragma once

#include "Quelp/phone/views/TestAlertPresenter.h"

#include <QWidget>
#include <optional>

class AlertCenter;
class AnswerRow;
class Prefs;
class QLabel;
class SymbolLine;
class WBButton;

// The end of the older ntfy set-up: "Send test alert" switches phone alerts on and sends a test
// alert to this computer and the phone; the alert pipeline's outcome line and "Did your phone
// buzz?" follow, and a No brings the things to try for the chosen phone. The answer belongs to
// this widget; the outcome to the alert pipeline.
class TestAlertCheck : public QWidget {
    Q_OBJECT
public:
    TestAlertCheck(Prefs &prefs, AlertCenter &alerts, std::optional<bool> answer,
                   bool forceQuestion, QWidget *parent = nullptr);

    TestAlertPresenter::Model model() const { return m_model; }
    std::optional<bool> answer() const { return m_answer; }
    WBButton *sendButton() const { return m_send; }
    AnswerRow *answerRow() const { return m_question; }
    QLabel *resultLabel() const { return m_result; }
    QWidget *fixItPanel() const { return m_fixIt; }

private:
    void sendTest();
    void setAnswer(bool buzzed);
    void refresh();

    Prefs &m_prefs;
    AlertCenter &m_alerts;
    std::optional<bool> m_answer;
    bool m_forceQuestion;
    TestAlertPresenter::Model m_model;
    WBButton *m_send = nullptr;
    QLabel *m_result = nullptr;
    AnswerRow *m_question = nullptr;
    SymbolLine *m_success = nullptr;
    QWidget *m_fixIt = nullptr;
    QStringList m_fixItLines;
};
