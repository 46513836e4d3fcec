/*
 * Lays out the ntfy set-up for Android: a subscribe code beside the steps, with the channel name
 * box below. The code is drawn from the topic in Prefs and replaced whenever that topic changes,
 * so it follows a new name chosen in the box.
 */
#include "Quelp/phone/views/AndroidSteps.h"

#include "Quelp/look/RichLabel.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/phone/PhoneLinkQR.h"
#include "Quelp/phone/views/LegacySetupPresenter.h"
#include "Quelp/phone/views/PhoneViewTexts.h"
#include "Quelp/phone/views/QrTile.h"
#include "Quelp/phone/views/Retire.h"
#include "Quelp/settings/Prefs.h"
#include "WimbleCore/phone/PhoneLink.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AndroidSteps::AndroidSteps(Prefs &prefs, ChannelNameBox::Tools tools, QWidget *parent)
    : QWidget(parent), m_prefs(prefs) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);

    m_row = new QHBoxLayout;
    m_row->setSpacing(18);
    auto *steps = new QVBoxLayout;
    steps->setSpacing(8);
    for (const QString &text : {PhoneViewTexts::androidStep1(), PhoneViewTexts::androidStep2()}) {
        auto *label = RichLabel::marked(text, this);
        WBFont::apply(label, TextStyle::callout);
        steps->addWidget(label);
    }
    auto *fallback = RichLabel::marked(PhoneViewTexts::androidDidntWork(), this);
    WBFont::apply(fallback, TextStyle::callout);
    WBFont::secondary(fallback);
    steps->addWidget(fallback);
    steps->addStretch();
    m_row->addLayout(steps, 1);
    column->addLayout(m_row);

    m_box = new ChannelNameBox(prefs, std::move(tools), this);
    column->addWidget(m_box);

    // Needs m_row in place, since the tile is inserted there.
    showCode();
    connect(&m_prefs, &Prefs::ntfyTopicChanged, this, &AndroidSteps::showCode);
}

void AndroidSteps::showCode() {
    m_codeText = PhoneLink::appLink(LegacySetupPresenter::shownTopic(m_prefs.ntfyTopic()));
    // Done before the image is checked, so that the tile of the former name is given up even if no
    // new one can be drawn.
    retire(m_code);
    const QImage image = PhoneLink::qrImage(m_codeText, 10);
    if (image.isNull())
        return;
    m_code = new QrTile(image, 150, 8, 10, PhoneViewTexts::androidCodeLabel(), this);
    // Index 0 puts the tile ahead of the steps, which were added to the row first.
    m_row->insertWidget(0, m_code, 0, Qt::AlignTop);
    // A child created after its parent is on screen stays hidden until shown, which is the case
    // when the topic changes later.
    m_code->show();
}
