#pragma once

#include "Quelp/alerts/SoundProblems.h"

#include <QObject>
#include <QPointer>
#include <optional>

class AlertCenter;

// What the permission and sound notes read of the alert pipeline: whether alerts may be shown
// (undecided until first read), whether the notification server hides what they say, and why a
// sound would not be heard; `refresh` asks for the answers again.
class AlertPermissions : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual std::optional<bool> notificationsAllowed() const = 0;
    virtual bool previewsHidden() const = 0;
    virtual std::optional<SoundProblems::Problem> soundProblem() const = 0;
    virtual void refresh() = 0;

signals:
    void changed();
};

// The alert centre's own published state.
class AlertCenterPermissions : public AlertPermissions {
    Q_OBJECT
public:
    explicit AlertCenterPermissions(AlertCenter &center, QObject *parent = nullptr);
    std::optional<bool> notificationsAllowed() const override;
    bool previewsHidden() const override;
    std::optional<SoundProblems::Problem> soundProblem() const override;
    void refresh() override;

private:
    AlertCenter &m_center;
};
