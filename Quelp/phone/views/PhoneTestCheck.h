#pragma once

#include "Quelp/phone/views/PhoneTestPresenter.h"

#include <QWidget>
#include <optional>

class AnswerRow;
class PhoneConnections;
class QLabel;
class SymbolLine;
class WBButton;

// The end of a phone's set-up: "Send a test" sends a test alert to every paired phone, the
// service's result line and "Did your phone buzz?" follow, and the answer brings a short
// confirmation or five things to try. The answer and the sending flag belong to this widget and
// start afresh with every new one; the result belongs to the phone service, so a result of an
// earlier test shows again, with the question, as soon as the widget is made.
class PhoneTestCheck : public QWidget {
    Q_OBJECT
public:
    PhoneTestCheck(PhoneConnections &phones, bool forceQuestion, QWidget *parent = nullptr);

    PhoneTestPresenter::Model model() const { return m_model; }
    std::optional<bool> answer() const { return m_answer; }
    bool sending() const { return m_sending; }
    WBButton *sendButton() const { return m_send; }
    AnswerRow *answerRow() const { return m_question; }
    QLabel *resultLabel() const { return m_result; }

protected:
    bool event(QEvent *event) override;

private:
    void sendTest();
    void setAnswer(bool buzzed);
    void refresh();

    PhoneConnections &m_phones;
    bool m_forceQuestion;
    std::optional<bool> m_answer;
    bool m_sending = false;
    PhoneTestPresenter::Model m_model;
    WBButton *m_send = nullptr;
    QLabel *m_result = nullptr;
    AnswerRow *m_question = nullptr;
    SymbolLine *m_success = nullptr;
    QWidget *m_troubleshooting = nullptr;
};
