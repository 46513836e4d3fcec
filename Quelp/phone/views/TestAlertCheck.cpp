/*
 * Runs the test alert from the send button to the user's answer. refresh() is the one place that
 * turns state into what is shown: it gathers the alert centre's last result, the phone type and
 * the answer, has TestAlertPresenter build the model and applies it. Sending, answering and the
 * two change signals all lead there. The widgets are made once, except the fix-it panel, which
 * comes and goes with its lines.
 */
#include "Quelp/phone/views/TestAlertCheck.h"

#include "Quelp/alerts/AlertCenter.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/phone/views/AnswerRow.h"
#include "Quelp/phone/views/PhoneViewTexts.h"
#include "Quelp/phone/views/Retire.h"
#include "Quelp/phone/views/SymbolLine.h"
#include "Quelp/phone/views/TestSendParts.h"
#include "Quelp/phone/views/TintedPanel.h"
#include "Quelp/settings/Prefs.h"

#include <QLabel>
#include <QVBoxLayout>

TestAlertCheck::TestAlertCheck(Prefs &prefs, AlertCenter &alerts, std::optional<bool> answer,
                               bool forceQuestion, QWidget *parent)
    : QWidget(parent), m_prefs(prefs), m_alerts(alerts), m_answer(answer),
      m_forceQuestion(forceQuestion) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(12);

    m_send = TestSendParts::sendButton(PhoneViewTexts::sendTestAlertButton(),
                                       PhoneViewTexts::sendTestAlertHint(), this);
    column->addWidget(m_send);

    m_result = TestSendParts::resultLine(this);
    column->addWidget(m_result);

    m_question = new AnswerRow(this);
    column->addWidget(m_question);

    m_success = new SymbolLine(QStringLiteral("checkmark.circle.fill"),
                               PhoneViewTexts::testAlertSuccess(), this);
    column->addWidget(m_success);

    connect(m_send, &QPushButton::clicked, this, &TestAlertCheck::sendTest);
    connect(m_question, &AnswerRow::answered, this, [this](bool buzzed) { setAnswer(buzzed); });
    connect(&m_alerts, &AlertCenter::lastPhoneResultChanged, this, &TestAlertCheck::refresh);
    connect(&m_prefs, &Prefs::phoneTypeChanged, this, &TestAlertCheck::refresh);
    // Picks up a result or an answer that is there from the start, and hides the parts the model
    // leaves out.
    refresh();
}

void TestAlertCheck::sendTest() {
    m_prefs.setPhoneAlerts(true);
    // The old answer is dropped and the view refreshed before the send, so the success line or
    // panel of an earlier test is gone when the new one starts.
    m_answer.reset();
    refresh();
    m_alerts.sendTest();
}

void TestAlertCheck::setAnswer(bool buzzed) {
    m_answer = buzzed;
    refresh();
}

void TestAlertCheck::refresh() {
    TestAlertPresenter::Input input;
    input.lastResult = m_alerts.lastPhoneResult();
    input.forceQuestion = m_forceQuestion;
    input.answer = m_answer;
    input.phoneType = m_prefs.phoneType();
    m_model = TestAlertPresenter::present(input);

    // Hidden and not just emptied, so that a missing result takes no room in the column.
    m_result->setVisible(m_model.resultLine.has_value());
    m_result->setText(m_model.resultLine.value_or(QString()));
    m_question->setVisible(m_model.question);
    m_success->setVisible(m_model.success);
    // The panel's second line follows the phone type: made again when its lines change.
    if (m_fixIt && m_fixItLines != m_model.fixIt) {
        retire(m_fixIt);
    }
    // Remembered so that a refresh with the same lines keeps the panel. When they change, retire()
    // has already set m_fixIt to null and the next test builds a new panel; going from No to Yes
    // gives an empty list, so the old panel goes and none follows.
    m_fixItLines = m_model.fixIt;
    if (!m_model.fixIt.isEmpty() && !m_fixIt) {
        m_fixIt = TintedPanel::fixIt(PhoneViewTexts::fixItHeading(), m_model.fixIt, this);
        layout()->addWidget(m_fixIt);
        m_fixIt->show();
    }
}
