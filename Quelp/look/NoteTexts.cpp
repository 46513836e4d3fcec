/*
 * Puts together the wording of the permission explainer and the notification notes from a
 * DesktopSettingsGuide and a few flags. The functions keep no state and show nothing themselves;
 * they return texts and flags for a view to display. The kind of desktop decides between wording
 * that relies on a settings window opening and wording that only says where to go.
 */
#include "Quelp/look/NoteTexts.h"

namespace NoteTexts {

Explainer explainer(const DesktopSettingsGuide &guide, bool allowed) {
    Explainer text;
    text.header = QStringLiteral("Your computer needs your permission");
    text.explanation = QStringLiteral("So Quelp can notice when the Claude and ChatGPT apps "
                                      "finish, and paste your saved instructions for you, your "
                                      "computer needs you to switch it on under **") +
                       guide.controlName() + QStringLiteral("**.");
    text.reassurance = guide.reassurance();
    text.statusLabel =
        allowed ? QStringLiteral("Permission given") : QStringLiteral("Not switched on yet");
    // Without a known settings program there is no window to open: the steps say where to go.
    const bool canOpen = guide.desktop != DesktopKind::other;
    // Explainer gives showButton no default, so it has to be set on every path. On a desktop of
    // kind `other` it stays false even while permission is lacking, and the steps then carry the
    // whole instruction.
    text.showButton = !allowed && canOpen;
    text.buttonHint = QStringLiteral("Opens ") + guide.controlName() + QStringLiteral(" in ") +
                      guide.settingsName();
    // Both variants stop at "turn on", so the steps can continue the sentence with what to switch
    // on.
    const QString where =
        canOpen ? QStringLiteral("In the window that opens (**") + guide.controlPath() +
                      QStringLiteral("**), turn on")
                : QStringLiteral("In **") + guide.controlPath() + QStringLiteral("**, turn on");
    // Once permission is given, steps stays nullopt, so a caller has to test it before reading.
    if (!allowed)
        text.steps = where + QStringLiteral(" **Screen Reader** or another assistive "
                                            "feature: that switches on the accessibility service "
                                            "Quelp reads the apps through. Your computer may ask "
                                            "for your password.");
    return text;
}

QString noNotificationService(const DesktopSettingsGuide &guide, const QString &button) {
    // Each remedy ends with an opened bold mark; the return statement adds the button's name and
    // closes it. A new case must end the same way or the marks no longer pair up.
    QString remedy;
    switch (guide.desktop) {
    case DesktopKind::gnome:
        remedy = QStringLiteral("GNOME Shell shows them here: log out and back in to start it "
                                "again, then click **");
        break;
    case DesktopKind::kde:
        remedy = QStringLiteral("Plasma shows them here: log out and back in to start it again, "
                                "then click **");
        break;
    case DesktopKind::other:
        remedy = QStringLiteral("Start your desktop's notification service (or install one, such "
                                "as dunst), then click **");
        break;
    }
    return QStringLiteral("No notification service answers on this computer, so alerts can't "
                          "show. ") +
           remedy + button + QStringLiteral("**.");
}

std::optional<Note> previewsNote(const DesktopSettingsGuide &guide,
                                 std::optional<bool> notificationsAllowed, bool previewsHidden) {
    // Comparing the optional with true turns away both false and undecided.
    if (notificationsAllowed != true || !previewsHidden)
        return std::nullopt;
    return Note{QStringLiteral("eye.slash"),
                DesktopSettingsGuide::previewsHiddenNote(),
                guide.previewsHiddenSteps(),
                QStringLiteral("Open Notifications settings"),
                QStringLiteral("Opens ") + guide.settingsName() +
                    QStringLiteral(" \u2192 Notifications"),
                SettingsPlace::notifications,
                guide.desktop != DesktopKind::other};
}

} // namespace NoteTexts
