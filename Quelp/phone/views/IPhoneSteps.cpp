/*
 * Stacks three numbered picture steps and the channel name box in one column. The steps are fixed
 * once built; only the drawn subscribe screen changes later, when the settings announce a new
 * topic.
 */
#include "Quelp/phone/views/IPhoneSteps.h"

#include "Quelp/phone/PhoneLinkQR.h"
#include "Quelp/phone/views/LegacySetupPresenter.h"
#include "Quelp/phone/views/NtfyScreens.h"
#include "Quelp/phone/views/PhoneViewTexts.h"
#include "Quelp/phone/views/PictureStep.h"
#include "Quelp/phone/views/QrTile.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/phone/PhoneLink.h"

#include <QVBoxLayout>

IPhoneSteps::IPhoneSteps(Prefs &prefs, ChannelNameBox::Tools tools, QWidget *parent)
    : QWidget(parent), m_prefs(prefs) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // Step 1 goes without a picture when the code cannot be made.
    const QImage storeCode = PhoneLink::qrImage(PhoneLink::iPhoneAppStoreURL(), 6);
    // A null tile still gives a numbered step, so the numbering stays the same without the code.
    QWidget *storeTile =
        storeCode.isNull() ? nullptr : new QrTile(storeCode, 104, 6, 8, QString(), this);
    m_steps.append(new PictureStep(1, PhoneViewTexts::iPhoneStep1(), storeTile, this));
    m_steps.append(new PictureStep(2, PhoneViewTexts::iPhoneStep2(), new NtfyHomeScreen, this));
    // Kept as a member because the topic handler below updates it.
    m_subscribe = new NtfySubscribeScreen(LegacySetupPresenter::shortTopic(prefs.ntfyTopic()));
    m_steps.append(new PictureStep(3, PhoneViewTexts::iPhoneStep3(), m_subscribe, this));
    for (PictureStep *step : std::as_const(m_steps))
        column->addWidget(step);

    // The tools are moved, so they cannot be used after this line.
    m_box = new ChannelNameBox(prefs, std::move(tools), this);
    column->addWidget(m_box);

    // The topic is shortened as at construction, so the drawing keeps the same form after a
    // change.
    connect(&m_prefs, &Prefs::ntfyTopicChanged, this, [this] {
        m_subscribe->setTopic(LegacySetupPresenter::shortTopic(m_prefs.ntfyTopic()));
    });
}
