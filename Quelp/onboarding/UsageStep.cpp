/*
 * Builds the usage step as one column: header, lead line, then whatever views the services supply.
 * It is all done in the constructor and the services are not kept, so another voice or a service
 * set later needs a new step.
 */
#include "Quelp/onboarding/UsageStep.h"

#include "Quelp/look/RichLabel.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/onboarding/StepHeader.h"
#include "Quelp/onboarding/TourTexts.h"

#include <QLabel>
#include <QVBoxLayout>

UsageStep::UsageStep(const TourServices &services, bool playful, QWidget *parent)
    : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const TourTexts::Heading heading = TourTexts::usageHeading(playful);
    column->addWidget(new StepHeader(3, QStringLiteral("number"), heading.title, heading.subtitle,
                                     FrogPicture::careful, this));
    QLabel *lead = RichLabel::plain(TourTexts::usageLead(playful), this);
    lead->setWordWrap(true);
    WBFont::apply(lead, TextStyle::headline);
    column->addWidget(lead);
    // Calling an empty std::function throws, so an unset maker is skipped.
    if (services.usageIntro)
        column->addWidget(services.usageIntro(this));
    // Two separate cases add nothing: no maker, or a maker that returns nullptr.
    if (services.shortcutOffer)
        if (QWidget *offer = services.shortcutOffer(this))
            column->addWidget(offer);
}
