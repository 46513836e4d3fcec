/*
 * Turns a browser's hello into finished texts and symbol names, without making any widgets.
 * present() builds one row for each tab that isn't a test tab, in the order they came, then asks
 * for advice about the unprotected ones. The Safari texts are separate and come in a rich form for
 * the label and a plain one for speech.
 */
#include "Quelp/onboarding/TabProtectionPresenter.h"

#include "Quelp/look/BoldText.h"
#include "WimbleCore/browser/SafariWarning.h"

namespace {

TabRow rowFor(const BrowserHello::AITab &tab) {
    TabRow row;
    row.text = tab.siteName() + QStringLiteral(", ") + tab.chatName();
    QString spoken;
    if (!tab.isProtected) {
        row.symbol = QStringLiteral("exclamationmark.triangle.fill");
        row.warn = true;
        row.status = QStringLiteral("Not protected");
        spoken = QStringLiteral("not protected yet");
    } else {
        row.symbol = QStringLiteral("checkmark.shield.fill");
        // Alerts matter only for a protected tab; an unprotected one gets its warning whatever its
        // alerts value is.
        const bool reload = tab.alerts == false;
        row.status = reload ? QStringLiteral("Protected \u00b7 reload for alerts")
                            : QStringLiteral("Protected");
        spoken = QStringLiteral("protected by Paste Guard");
        if (reload)
            spoken += QStringLiteral(". Reload it to get alerts from it");
    }
    // For the site "Claude" and the chat name "Trip", an unprotected tab is spoken as "Claude tab,
    // Trip: not protected yet".
    row.spoken =
        tab.siteName() + QStringLiteral(" tab, ") + tab.chatName() + QStringLiteral(": ") + spoken;
    return row;
}

} // namespace

namespace TabProtectionPresenter {

TabListModel present(const BrowserHello &hello, BrowserKind browser) {
    TabListModel model;
    for (const BrowserHello::AITab &tab : hello.tabs)
        if (!tab.isTest)
            model.rows.append(rowFor(tab));
    // Test tabs are dropped here too, or the advice could speak of a tab that has no row. The list
    // is passed on even when empty, which leaves it to reloadAdvice() whether there is any advice.
    QList<BrowserHello::AITab> unprotected;
    for (const BrowserHello::AITab &tab : hello.unprotected())
        if (!tab.isTest)
            unprotected.append(tab);
    model.advice = BrowserHello::reloadAdvice(unprotected, browser);
    return model;
}

} // namespace TabProtectionPresenter

namespace SafariWarningText {

QString heading() {
    return SafariWarning::heading;
}

QString bodyRichText() {
    return BoldText::toRichText(QStringLiteral("Safari may say Quelp \u201c")) +
           SafariWarning::quote.toHtmlEscaped() + QStringLiteral(".\u201d ") +
           SafariWarning::explanation.toHtmlEscaped();
}

QString bodyPlain() {
    // The same sentence as the rich form but unescaped, since this one is not read as HTML. A
    // change to the wording has to be made in both.
    return QStringLiteral("Safari may say Quelp \u201c") + SafariWarning::quote +
           QStringLiteral(".\u201d ") + SafariWarning::explanation;
}

} // namespace SafariWarningText
