/*
 * Decides sizes, texts and grouping for the popover from the arguments alone, so the same input
 * gives the same answer and no widget is needed. The view asks again whenever a setting or the
 * look changes and keeps none of these rules itself.
 */
#include "Quelp/menubar/MenuPresenter.h"

namespace MenuPresenter {

QSize size(double scale, bool playful) {
    int base = 560;
    // Both comparisons are strict, so a scale of exactly 1.1 still gives 560. At 1.2 in the
    // playful look the height is 620 + 70 = 690.
    if (scale > 1.3)
        base = 680;
    else if (scale > 1.1)
        base = 620;
    return {400, base + (playful ? 70 : 0)};
}

QStringList gearItems(bool updatesSetUp) {
    // MenuView pairs these texts with its calls by position, so an entry added, removed or moved
    // here needs the same change there.
    QStringList items{QStringLiteral("Settings…"), QStringLiteral("Show the welcome tour again")};
    if (updatesSetUp)
        items << QStringLiteral("Check for updates…");
    items << QString() << QStringLiteral("Import instructions from a file…")
          << QStringLiteral("Save a copy of my instructions…") << QString()
          << QStringLiteral("Quit Quelp");
    return items;
}

UsageSection usageSection(int activeServices, bool playful) {
    if (activeServices > 0)
        return UsageSection::cards;
    // Without counts, the playful look leaves the section out and the plain look explains why it
    // is empty.
    return playful ? UsageSection::nothing : UsageSection::note;
}

QList<Group> groups(const QList<Instruction> &list) {
    QList<Group> result;
    for (const Instruction &item : list) {
        const std::optional<QString> key = item.folderName();
        // Searching the groups made so far keeps the order of first appearance, and folders need
        // not be adjacent: A, B, A gives A with two items, then B with one. Instructions without a
        // folder share one group, as two empty optionals are equal.
        auto found = std::find_if(result.begin(), result.end(),
                                  [&](const Group &group) { return group.folder == key; });
        if (found == result.end()) {
            result.append(Group{key, {}});
            // append can move the storage of the list and leave the old iterator dangling, so it
            // is taken again.
            found = result.end() - 1;
        }
        found->items.append(item);
    }
    return result;
}

EmptyState emptyState(bool libraryEmpty, bool playful) {
    // Something is saved but the search hides it, so there is no button for a first instruction.
    if (!libraryEmpty)
        return {playful,
                playful ? QStringLiteral("Hmm, I can't find that one.")
                        : QStringLiteral("Nothing matches that."),
                false};
    return {false,
            playful ? QStringLiteral("Give me the instructions you use a lot,\nand I'll paste them "
                                     "anywhere you like.")
                    : QStringLiteral("Save the instructions you use often,\nthen paste them "
                                     "anywhere."),
            true};
}

QString tip(const QString &shortcut, bool playful, ShortcutReach reach) {
    if (reach == ShortcutReach::none)
        return playful ? QStringLiteral("Tip: pick a shortcut in Settings and I'll hop right over.")
                       : QStringLiteral("Tip: set up a shortcut in Settings to search and paste.");
    const QString where = reach == ShortcutReach::everyApp ? QStringLiteral(" in any app")
                                                           : QStringLiteral(" in an X11 app");
    return QStringLiteral("Tip: press ") + shortcut + where +
           (playful ? QStringLiteral(" and I'll hop right over.")
                    : QStringLiteral(" to search and paste."));
}

bool headerSleeps(bool playful) {
    return playful;
}

QString deleteQuestion(const QString &title) {
    return QStringLiteral("Delete \u201C") + title + QStringLiteral("\u201D?");
}

} // namespace MenuPresenter
