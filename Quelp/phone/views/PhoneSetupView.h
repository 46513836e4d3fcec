#pragma once

#include "Quelp/phone/views/ChannelNameBox.h"
#include "Quelp/phone/views/LegacySetupPresenter.h"

#include <QWidget>
#include <optional>

class AlertCenter;
class Prefs;
class QLabel;
class SegmentedPicker;
class TestAlertCheck;

// The older ntfy set-up: which phone the user has, the steps for it, then the test alert. The
// choice is the phoneType setting, stored as soon as a segment is picked.
class PhoneSetupView : public QWidget {
    Q_OBJECT
public:
    // `previewAnswer`, when given, presets the test's answer (itself possibly none) and shows its
    // question before any test; the connect-phone view gives none.
    PhoneSetupView(Prefs &prefs, AlertCenter &alerts, ChannelNameBox::Tools tools,
                   std::optional<std::optional<bool>> previewAnswer = std::nullopt,
                   QWidget *parent = nullptr);

    SegmentedPicker *picker() const { return m_picker; }
    // The steps on show (IPhoneSteps, AndroidSteps or the hint), and the test while it shows.
    QWidget *steps() const { return m_steps; }
    LegacySetupPresenter::Steps stepsKind() const { return m_kind; }
    TestAlertCheck *testCheck() const { return m_test; }

private:
    void showPhoneType();

    Prefs &m_prefs;
    AlertCenter &m_alerts;
    ChannelNameBox::Tools m_tools;
    std::optional<std::optional<bool>> m_previewAnswer;
    SegmentedPicker *m_picker = nullptr;
    QWidget *m_steps = nullptr;
    LegacySetupPresenter::Steps m_kind = LegacySetupPresenter::Steps::chooseHint;
    TestAlertCheck *m_test = nullptr;
};
