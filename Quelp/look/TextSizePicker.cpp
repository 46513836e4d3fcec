/*
 * Fills a combo box with the text sizes and keeps it in step with the setting. A user's choice
 * goes to Prefs, and the change signal of Prefs leads back to showSetting, which selects the entry
 * for the stored value.
 */
#include "Quelp/look/TextSizePicker.h"

#include "Quelp/look/TextSize.h"
#include "Quelp/look/WBFont.h"
#include "Quelp/settings/Prefs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

TextSizePicker::TextSizePicker(Prefs &prefs, QWidget *parent)
    : QWidget(parent), m_prefs(prefs), m_box(new QComboBox(this)) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("Text size"), this);
    title->setBuddy(m_box);
    WBFont::apply(title, TextStyle::body);
    WBFont::apply(m_box, TextStyle::body);
    layout->addWidget(title);
    layout->addWidget(m_box);
    layout->addStretch();
    // The raw value travels as item data, so what is stored does not depend on an entry's place in
    // the list.
    for (TextSize size : allTextSizes)
        m_box->addItem(TextSizes::label(size), int(size));
    m_box->setAccessibleName(QStringLiteral("Text size"));
    m_box->setAccessibleDescription(QStringLiteral("Makes the words in Quelp bigger or smaller"));
    showSetting();
    // Qt emits activated for a user's choice, not for setCurrentIndex, so showing the setting does
    // not write it back.
    connect(m_box, &QComboBox::activated, this,
            [this](int index) { m_prefs.setTextSize(m_box->itemData(index).toInt()); });
    connect(&prefs, &Prefs::textSizeChanged, this, &TextSizePicker::showSetting);
}

void TextSizePicker::showSetting() {
    // A stored value outside the sizes reads as standard, and stays stored until a choice.
    const TextSize size = TextSizes::fromRaw(m_prefs.textSize()).value_or(TextSize::standard);
    // Keeps the box's currentIndexChanged from reaching listeners when the setting, not the user,
    // moves it.
    const QSignalBlocker blocker(m_box);
    m_box->setCurrentIndex(m_box->findData(int(size)));
}
