/*
 * Shows how the shortcut stands, read from HotKey each time: a problem, an open offer with its
 * button, or the confirmation that it is done. makeIfOffered() decides once whether to build the
 * widget; from then on HotKey's stateChanged drives refresh().
 */
#include "Quelp/settingswindow/ShortcutOffer.h"

#include "Quelp/hotkey/HotKey.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/settingswindow/LibrarySettings.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ShortcutOffer *ShortcutOffer::makeIfOffered(HotKey &hotKey, QWidget *parent) {
    return hotKey.desktopOffer() ? new ShortcutOffer(hotKey, parent) : nullptr;
}

ShortcutOffer::ShortcutOffer(HotKey &hotKey, QWidget *parent) : QWidget(parent), m_hotKey(hotKey) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    WBFont::apply(m_text, TextStyle::body);
    column->addWidget(m_text);
    m_add = new QPushButton(LibrarySettings::addToDesktopTitle, this);
    // Only on the user's click: it changes the desktop's own settings.
    connect(m_add, &QPushButton::clicked, this, [this] { (void)m_hotKey.addToDesktop(); });
    column->addWidget(m_add, 0, Qt::AlignLeft);
    // The click handler drops addToDesktop's result, so the outcome shows here only through this
    // signal.
    connect(&m_hotKey, &HotKey::stateChanged, this, &ShortcutOffer::refresh);
    refresh();
}

QString ShortcutOffer::addedText(const QString &shortcut) {
    return QStringLiteral("Done: ") + shortcut +
           QStringLiteral(" now opens the search box in any app. You'll find it in GNOME's "
                          "keyboard shortcuts.");
}

void ShortcutOffer::refresh() {
    const bool offered = m_hotKey.desktopOffer();
    const QString problem = m_hotKey.problem();
    // A problem comes first, even while the button is still offered. No offer and no problem
    // counts as done, so the widget belongs only where makeIfOffered() found an offer.
    m_text->setText(!problem.isEmpty() ? problem
                    : offered          ? QString()
                                       : addedText(m_hotKey.shortcut()));
    m_add->setVisible(offered);
}
