/*
 * Builds a simple usage card for one service, and writes a stored shortcut as text such as
 * "Alt+Space".
 */
#include "Quelp/menubar/MenuParts.h"

#include "Quelp/look/Card.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/usage/UsageRecording.h"
#include "WimbleCore/usage/UsageCounter.h"

#include <QLabel>
#include <QStringList>
#include <QVBoxLayout>

// The compact flag makes no difference here. The text is read once from the snapshot, so a new
// count needs a new card; the caller's parent owns the box, and the box owns its labels.
QWidget *PlainUsageCards::card(UsageServiceID service, bool, QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    auto *name = new QLabel(displayName(service), box);
    name->setTextFormat(Qt::PlainText);
    WBFont::apply(name, TextStyle::headline);
    auto *line = new QLabel(UsageCounter::smallLine(m_usage.snapshot(service)), box);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    WBFont::apply(line, TextStyle::callout);
    WBFont::secondary(line);
    layout->addWidget(name);
    layout->addWidget(line);
    box->setAutoFillBackground(false);
    return box;
}

QString plainShortcutText(qint64 keyCode, qint64 modifiers) {
    QStringList parts;
    // Each bit is tested on its own and in a fixed order: 2048 + 512 with key 49 gives
    // "Alt+Shift+Space".
    if (modifiers & 4096)
        parts << QStringLiteral("Ctrl");
    if (modifiers & 2048)
        parts << QStringLiteral("Alt");
    if (modifiers & 512)
        parts << QStringLiteral("Shift");
    if (modifiers & 256)
        parts << QStringLiteral("Super");
    static const QHash<qint64, QString> names{
        {49, QStringLiteral("Space")}, {36, QStringLiteral("Return")}, {48, QStringLiteral("Tab")},
        {53, QStringLiteral("Esc")},   {35, QStringLiteral("P")},      {9, QStringLiteral("V")},
        {40, QStringLiteral("K")},     {37, QStringLiteral("L")},      {15, QStringLiteral("R")},
        {1, QStringLiteral("S")}};
    // A key outside the table is shown by its number, so 50 becomes "Key 50" rather than an empty
    // part.
    parts << names.value(keyCode, QStringLiteral("Key %1").arg(keyCode));
    return parts.join(QLatin1Char('+'));
}
