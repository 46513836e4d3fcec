/*
 * Turns one BrowserCardInput into a BrowserCardModel, without widgets or stored state. present()
 * sets the status first, returns early for a connected browser, and again for a Chrome that cannot
 * be installed yet. Only then does it fill in the connect part, the checklist and the test build's
 * steps. The current time comes in as input.now rather than being read here.
 */
#include "Quelp/onboarding/BrowserCardPresenter.h"

#include "WimbleCore/browser/BrowserSetup.h"

namespace {

const QString ellipsis = QStringLiteral("\u2026");

// Test tabs do not count: a hello holding only test tabs gives false, just like no hello or an
// empty list.
bool hasVisibleTab(const std::optional<BrowserHello> &hello) {
    if (!hello)
        return false;
    for (const BrowserHello::AITab &tab : hello->tabs)
        if (!tab.isTest)
            return true;
    return false;
}

// The connected state words its own spoken text and returns. The others reach the end, where the
// spoken text is the shown text without its ** marks, so that a screen reader does not meet the
// asterisks.
void setStatus(BrowserCardModel &model, const BrowserCardInput &input, bool waitedTooLong) {
    const QString name = displayName(input.browser);
    switch (input.state) {
    case BrowserSetupState::connected:
        model.status = CardStatus::connected;
        model.statusText = QStringLiteral("Connected");
        model.statusSpoken = name + QStringLiteral(" is connected");
        return;
    case BrowserSetupState::needsSiteAccess:
        model.status = CardStatus::almostThere;
        model.statusText =
            input.browser == BrowserKind::safari
                ? QStringLiteral("Almost there: in Safari, click **Connect Claude, ChatGPT and "
                                 "Gemini**, then **Always Allow on These Websites**.")
                : QStringLiteral("Almost there: let the add-on work on Claude, ChatGPT and Gemini "
                                 "in Chrome.");
        break;
    case BrowserSetupState::notConnected:
        // Tested before pending, because waitedTooLong is true only while pending is too; the
        // other way round this branch would never be reached.
        if (waitedTooLong) {
            model.status = CardStatus::notConnectedYet;
            model.statusText = QStringLiteral("Not connected yet");
        } else if (input.pending) {
            model.status = CardStatus::waiting;
            model.statusText = QStringLiteral("Waiting for ") + name + ellipsis;
        } else {
            model.status = CardStatus::notConnected;
            model.statusText = QStringLiteral("Not connected");
        }
        break;
    }
    model.statusSpoken = model.statusText;
    model.statusSpoken.remove(QStringLiteral("**"));
}

QString connectHint(BrowserKind browser, bool storeLink) {
    if (browser == BrowserKind::safari)
        return QStringLiteral("Opens Safari's settings with Quelp selected");
    return storeLink ? QStringLiteral("Opens the Quelp page in the Chrome Web Store")
                     : QStringLiteral("Opens Chrome's Extensions page");
}

} // namespace

namespace BrowserCardPresenter {

bool tooLong(const BrowserCardInput &input) {
    return input.pending && input.pendingSince &&
           BrowserSetup::waitedTooLong(input.pendingSince, input.now);
}

QStringList extraSteps(BrowserKind browser, bool testBuild, bool storeLink) {
    static const QString prefix = QStringLiteral("Test build only:");
    QStringList steps;
    // Each click is a copy, since remove() edits the string in place. "Test build only: Do this"
    // becomes "Do this", and entries without the prefix are skipped.
    for (QString click : BrowserSetup::clicks(browser, testBuild, storeLink)) {
        if (!click.startsWith(prefix))
            continue;
        steps.append(click.remove(QStringLiteral("Test build only: ")));
    }
    return steps;
}

BrowserCardModel present(const BrowserCardInput &input) {
    BrowserCardModel model;
    const QString name = displayName(input.browser);
    const bool waitedTooLong = tooLong(input);
    model.title = name;
    setStatus(model, input, waitedTooLong);
    // A connected card stops here, so it carries neither the connector's note nor any connect
    // controls.
    if (input.state == BrowserSetupState::connected) {
        model.showTabs = hasVisibleTab(input.hello);
        return model;
    }
    // Set before the next return, so the coming-soon card keeps the note as well.
    model.note = input.note;
    // Chrome needs a store link or a test build to offer a connection. With neither, connectPart
    // stays false.
    if (input.browser == BrowserKind::chrome && !input.storeLink && !input.testBuild) {
        model.comingSoon =
            QStringLiteral("The Chrome add-on is coming soon to the Chrome Web Store.");
        return model;
    }
    model.connectPart = true;
    model.connectLabel = QStringLiteral("Connect ") + name;
    model.connectSymbol =
        input.browser == BrowserKind::safari ? QStringLiteral("safari") : QStringLiteral("globe");
    model.connectHint = connectHint(input.browser, input.storeLink);
    // A Chrome test build without a store link gets no thenText; its own instructions come from
    // extraSteps below.
    if (input.browser == BrowserKind::safari) {
        model.thenText = QStringLiteral("Then, in Safari:");
        model.safariHowTo = true;
    } else if (input.storeLink) {
        model.thenText =
            QStringLiteral("Then, in Chrome: click **Add to Chrome**, then **Add extension**.");
    }
    // Added to the connect part, not put in its place: the button stays available while the
    // checklist shows.
    if (waitedTooLong) {
        model.checklist = true;
        model.checklistTitle =
            QStringLiteral("Still waiting for ") + name + QStringLiteral(". Check that:");
        for (const QString &entry :
             BrowserSetup::stillWaitingChecklist(input.browser, input.testBuild, input.storeLink))
            model.checklistLines.append(QStringLiteral("\u2022 ") + entry);
    }
    if (input.testBuild) {
        // Numbered after filtering, so the steps run 1, 2, 3 without gaps wherever they stood in
        // the full list.
        const QStringList steps = extraSteps(input.browser, true, input.storeLink);
        for (int i = 0; i < steps.size(); ++i)
            model.extraSteps.append(QString::number(i + 1) + QStringLiteral(". ") + steps[i]);
        model.folderHelp = input.browser == BrowserKind::chrome && !model.extraSteps.isEmpty();
    }
    return model;
}

QString safariAfterRestart() {
    return QStringLiteral("After Safari restarts, you may need to do these steps again: tick "
                          "**Show features for web developers** first, or Quelp won't appear in "
                          "the Extensions list.");
}

QString folderIntro() {
    return QStringLiteral("The **Chrome Add-on** folder is here:");
}

QString folderSteps() {
    return QStringLiteral("In Chrome's file window, either drag the folder in from the file "
                          "manager, or press **Ctrl+L**, paste the location with **Ctrl+V**, "
                          "press **Enter**, then click **Select**.");
}

QString folderAccessible(const QString &path) {
    return QStringLiteral("Folder location: ") + path;
}

} // namespace BrowserCardPresenter
