/*
 * Runs a test send and shows how it stands. Clicks, answers, a new result from the service and a
 * change of look all end in refresh(), which builds the presenter's input anew and applies the
 * model it gets back to the widgets. Handlers therefore change state and leave the widgets alone.
 * The rows are built once in the constructor, except the success line, which comes and goes on
 * demand.
 */
#include "Quelp/phone/views/PhoneTestCheck.h"

#include "Quelp/look/Palette.h"
#include "Quelp/look/RichLabel.h"
#include "Quelp/look/WBButton.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/look/WBRoot.h"
#include "Quelp/phone/PhoneConnections.h"
#include "Quelp/phone/views/AnswerRow.h"
#include "Quelp/phone/views/PhoneViewTexts.h"
#include "Quelp/phone/views/Retire.h"
#include "Quelp/phone/views/SymbolLine.h"
#include "Quelp/phone/views/TestSendParts.h"
#include "Quelp/phone/views/TintedPanel.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

PhoneTestCheck::PhoneTestCheck(PhoneConnections &phones, bool forceQuestion, QWidget *parent)
    : QWidget(parent), m_phones(phones), m_forceQuestion(forceQuestion) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    m_send = TestSendParts::sendButton(PhoneViewTexts::sendTestButton(),
                                       PhoneViewTexts::sendTestHint(), this);
    column->addWidget(m_send);

    m_result = TestSendParts::resultLine(this);
    column->addWidget(m_result);

    m_question = new AnswerRow(this);
    column->addWidget(m_question);

    m_troubleshooting = TintedPanel::fixIt(PhoneViewTexts::fixItHeading(),
                                           PhoneViewTexts::phoneTestTroubleshooting(), this);
    column->addWidget(m_troubleshooting);

    connect(m_send, &QPushButton::clicked, this, &PhoneTestCheck::sendTest);
    connect(m_question, &AnswerRow::answered, this, [this](bool buzzed) { setAnswer(buzzed); });
    connect(&m_phones, &PhoneConnections::lastTestResultChanged, this, &PhoneTestCheck::refresh);
    // The rows were added whatever the state, so this first pass hides those that do not apply and
    // picks up a result the service already has.
    refresh();
}

void PhoneTestCheck::sendTest() {
    // Dropping the old answer takes away the success line or the things to try from the last test
    // as soon as a new one starts.
    m_answer.reset();
    // Set before the service is called, so that a callback arriving at once would clear the flag
    // and not be overwritten by it.
    m_sending = true;
    refresh();
    // The test runs to its end even when this widget goes away meanwhile.
    QPointer<PhoneTestCheck> self(this);
    // The QPointer becomes null when the widget is destroyed, where a captured this would dangle.
    // The bool is not used: the wording to show is read from lastTestResult() in refresh().
    m_phones.sendTest([self](bool) {
        if (!self)
            return;
        self->m_sending = false;
        self->refresh();
    });
}

void PhoneTestCheck::setAnswer(bool buzzed) {
    m_answer = buzzed;
    refresh();
}

void PhoneTestCheck::refresh() {
    PhoneTestPresenter::Input input;
    input.lastResult = m_phones.lastTestResult();
    input.forceQuestion = m_forceQuestion;
    input.answer = m_answer;
    input.sending = m_sending;
    input.playful = Palette::lookOf(this).playful;
    m_model = PhoneTestPresenter::present(input);

    m_send->setEnabled(m_model.sendEnabled);
    m_result->setVisible(m_model.resultLine.has_value());
    // An absent line also empties the label, so no old text stays behind while it is hidden.
    m_result->setText(m_model.resultLine.value_or(QString()));
    m_question->setVisible(m_model.question);
    m_troubleshooting->setVisible(m_model.troubleshooting);
    // The success line's wording follows the voice: made again when it changes.
    if (m_success && (!m_model.successLine || m_success->text() != *m_model.successLine)) {
        // Comes before the block below, which makes a line only while m_success is null. With the
        // answer yes, a change of voice swaps "Hooray, you're all set!" for "Great, you're all
        // set." this way.
        retire(m_success);
    }
    if (m_model.successLine && !m_success) {
        m_success =
            new SymbolLine(QStringLiteral("checkmark.circle.fill"), *m_model.successLine, this);
        auto *column = static_cast<QVBoxLayout *>(layout());
        // The place is looked up and not counted, so the line stays directly above the panel even
        // if rows are added higher up.
        column->insertWidget(column->indexOf(m_troubleshooting), m_success);
        m_success->show();
    }
}

bool PhoneTestCheck::event(QEvent *event) {
    // Events can arrive while the constructor is still adding rows. The panel is the last widget
    // made that refresh() uses without a null check, so once it exists the others do too.
    const bool built = m_troubleshooting != nullptr;
    // A new parent, like a change of look, may alter what lookOf(this) returns and with it the
    // wording.
    if (built &&
        (event->type() == WBRoot::lookChangeEvent() || event->type() == QEvent::ParentChange))
        refresh();
    return QWidget::event(event);
}
