#pragma once

#include "WimbleCore/browser/BrowserHello.h"
#include "WimbleCore/browser/BrowserKind.h"
#include "WimbleCore/browser/BrowserSetupState.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// What one browser connection card reads on a redraw: the connection, the connect flow's
// published state and the build.
struct BrowserCardInput {
    BrowserKind browser = BrowserKind::chrome;
    BrowserSetupState state = BrowserSetupState::notConnected;
    std::optional<BrowserHello> hello; // the add-on's last hello
    bool pending = false;
    std::optional<QDateTime> pendingSince;
    std::optional<QString> note; // the connector's note, shown verbatim
    QDateTime now;
    bool storeLink = false; // a usable Chrome Web Store address is configured
    bool testBuild = false; // the running build carries no signing team
};

// The status at the right end of the card's header.
enum class CardStatus { connected, almostThere, notConnectedYet, waiting, notConnected };

// What the card shows, top to bottom. Texts with **bold** marks, except `note` and names.
struct BrowserCardModel {
    QString title; // the browser's display name
    CardStatus status = CardStatus::notConnected;
    QString statusText;
    QString statusSpoken;
    bool showTabs = false;             // the open-tabs list under the header
    std::optional<QString> comingSoon; // instead of the connect part
    bool connectPart = false;          // the Connect button and what follows it
    QString connectLabel;              // "Connect Chrome"
    QString connectSymbol;             // "globe" or "safari"
    QString connectHint;
    std::optional<QString> thenText; // "Then, in Chrome: ..."
    bool safariHowTo = false;        // the how-to picture and the warning note
    bool checklist = false;          // shown after 20 s of waiting
    QString checklistTitle;
    QStringList checklistLines; // each "• " + entry
    QStringList extraSteps;     // the test build's own steps, numbered "1. ..."
    bool folderHelp = false;    // Chrome, test build: where the add-on folder is
    std::optional<QString> note;

    bool operator==(const BrowserCardModel &) const = default;
};

namespace BrowserCardPresenter {

// More than 20.0 s pending (a start date without a pending mark never counts).
bool tooLong(const BrowserCardInput &input);
BrowserCardModel present(const BrowserCardInput &input);
// The test build's steps of `BrowserSetup::clicks`, without their "Test build only: " prefix.
QStringList extraSteps(BrowserKind browser, bool testBuild, bool storeLink);

inline const QString extrasTitle = QStringLiteral("Test build: extra steps");
inline const QString extrasHint =
    QStringLiteral("Only needed for builds that aren't signed for customers");
QString safariAfterRestart();
QString folderIntro();
QString folderSteps();
QString folderAccessible(const QString &path);

} // namespace BrowserCardPresenter
