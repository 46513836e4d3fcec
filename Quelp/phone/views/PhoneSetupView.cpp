/*
 * Keeps the picker, the steps and the test in line with the phoneType setting. A pick just writes
 * the setting; the widgets follow when Prefs reports the change, so a pick and a change made
 * elsewhere take the same route through showPhoneType. The constructor calls that method once for
 * the initial state.
 */
#include "Quelp/phone/views/PhoneSetupView.h"

#include "Quelp/look/RichLabel.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/phone/views/AndroidSteps.h"
#include "Quelp/phone/views/IPhoneSteps.h"
#include "Quelp/phone/views/PhoneViewTexts.h"
#include "Quelp/phone/views/Retire.h"
#include "Quelp/phone/views/SegmentedPicker.h"
#include "Quelp/phone/views/TestAlertCheck.h"
#include "Quelp/settings/Prefs.h"

#include <QLabel>
#include <QVBoxLayout>

// Prefs and the alert centre are held by reference, so both must outlive this widget.
PhoneSetupView::PhoneSetupView(Prefs &prefs, AlertCenter &alerts, ChannelNameBox::Tools tools,
                               std::optional<std::optional<bool>> previewAnswer, QWidget *parent)
    : QWidget(parent), m_prefs(prefs), m_alerts(alerts), m_tools(std::move(tools)),
      m_previewAnswer(previewAnswer) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    auto *heading = RichLabel::plain(PhoneViewTexts::whichPhone(), this);
    WBFont::apply(heading, TextStyle::headline);
    column->addWidget(heading);

    m_picker = new SegmentedPicker(
        {{PhoneViewTexts::iPhoneSegment(), QStringLiteral("iphone"), QStringLiteral("iphone")},
         {PhoneViewTexts::androidSegment(), QStringLiteral("smartphone"),
          QStringLiteral("android")}},
        this);
    m_picker->setMaximumWidth(320);
    m_picker->setAccessibleName(PhoneViewTexts::whichPhone());
    WBFont::apply(m_picker, TextStyle::body);
    for (QWidget *segment : m_picker->findChildren<QWidget *>())
        WBFont::apply(segment, TextStyle::body);
    column->addWidget(m_picker);

    connect(m_picker, &SegmentedPicker::picked, this,
            [this](const QString &value) { m_prefs.setPhoneType(value); });
    connect(&m_prefs, &Prefs::phoneTypeChanged, this, &PhoneSetupView::showPhoneType);
    // Has to come after the picker is made and placed, since showPhoneType sets its value and
    // counts on two rows above the steps.
    showPhoneType();
}

void PhoneSetupView::showPhoneType() {
    const QString type = m_prefs.phoneType();
    m_picker->setValue(type);
    // The cast holds because the constructor installed a QVBoxLayout.
    auto *column = static_cast<QVBoxLayout *>(layout());

    const LegacySetupPresenter::Steps kind = LegacySetupPresenter::stepsFor(type);
    // Steps of the same kind stay as they are, with their state: going from an empty type to an
    // unknown one keeps the hint. The null test is for the first call, when m_kind already says
    // chooseHint but no hint has been made.
    if (!m_steps || kind != m_kind) {
        retire(m_steps);
        m_kind = kind;
        switch (kind) {
        case LegacySetupPresenter::Steps::iPhone:
            m_steps = new IPhoneSteps(m_prefs, m_tools, this);
            break;
        case LegacySetupPresenter::Steps::android:
            m_steps = new AndroidSteps(m_prefs, m_tools, this);
            break;
        case LegacySetupPresenter::Steps::chooseHint: {
            auto *hint = RichLabel::plain(PhoneViewTexts::chooseAPhone(), this);
            WBFont::apply(hint, TextStyle::body);
            WBFont::secondary(hint);
            m_steps = hint;
            break;
        }
        }
        // Index 2 is the row after the heading and the picker, so new steps land above a test that
        // is already there.
        column->insertWidget(2, m_steps);
        // A child added to a parent that is already visible does not appear at once by itself.
        m_steps->show();
    }

    // The test stays below the steps, with its answer, while any phone type is stored.
    const bool test = LegacySetupPresenter::showsTestCheck(type);
    // From empty to "iphone" the test is made, from "iphone" to "android" the same one stays, and
    // back to empty it is retired.
    if (test && !m_test) {
        // There are two levels of optional here: no preview at all and a preview without an answer
        // both give an absent answer, and has_value(), passed on separately, tells them apart.
        const std::optional<bool> answer = m_previewAnswer.value_or(std::nullopt);
        m_test = new TestAlertCheck(m_prefs, m_alerts, answer, m_previewAnswer.has_value(), this);
        column->addWidget(m_test);
        m_test->show();
    } else if (!test && m_test) {
        retire(m_test);
    }
}
