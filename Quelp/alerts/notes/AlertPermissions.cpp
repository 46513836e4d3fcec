/*
 * Passes reads and refreshes on to the alert centre and merges three of its change signals into
 * one `changed`, so a listener needs a single connection and simply reads everything again.
 */
#include "Quelp/alerts/notes/AlertPermissions.h"

#include "Quelp/alerts/AlertCenter.h"

// The centre is held by reference, so it must outlive this object.
AlertCenterPermissions::AlertCenterPermissions(AlertCenter &center, QObject *parent)
    : AlertPermissions(parent), m_center(center) {
    connect(&center, &AlertCenter::notificationsAllowedChanged, this, &AlertPermissions::changed);
    connect(&center, &AlertCenter::previewsHiddenChanged, this, &AlertPermissions::changed);
    connect(&center, &AlertCenter::soundProblemChanged, this, &AlertPermissions::changed);
}

std::optional<bool> AlertCenterPermissions::notificationsAllowed() const {
    return m_center.notificationsAllowed();
}

bool AlertCenterPermissions::previewsHidden() const {
    return m_center.previewsHidden();
}

std::optional<SoundProblems::Problem> AlertCenterPermissions::soundProblem() const {
    return m_center.soundProblem();
}

void AlertCenterPermissions::refresh() {
    m_center.refreshPermission();
}
