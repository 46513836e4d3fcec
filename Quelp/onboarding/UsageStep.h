#pragma once

#include "Quelp/onboarding/TourServices.h"

#include <QWidget>

// The tour's last step: the usage meter explained; there is nothing to set up.
class UsageStep : public QWidget {
    Q_OBJECT
public:
    UsageStep(const TourServices &services, bool playful, QWidget *parent = nullptr);
};
