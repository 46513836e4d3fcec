/*
 * Holds the panel's search and form state and announces changes by signals that the view answers.
 * The query and the highlight are compared before they emit; setting values or the mode, and
 * reset(), emit on every call.
 */
#include "Quelp/panels/QuickPasteModel.h"

#include <algorithm>

void QuickPasteModel::setQuery(const QString &query) {
    if (query != m_query) {
        m_query = query;
        emit queryChanged();
    }
    // Outside the test, so the same text set again also returns the highlight to row 0. Listeners
    // to queryChanged still see the old row.
    setSelected(0);
}

void QuickPasteModel::setSelected(int selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    emit selectedChanged();
}

void QuickPasteModel::setValues(const QHash<QString, QString> &values) {
    m_values = values;
    emit valuesChanged();
}

void QuickPasteModel::setValue(const QString &name, const QString &value) {
    m_values.insert(name, value);
    emit valuesChanged();
}

void QuickPasteModel::setMode(const std::optional<Instruction> &filling) {
    m_filling = filling;
    m_mode = filling ? Mode::fill : Mode::search;
    emit modeChanged();
}

void QuickPasteModel::reset(const std::optional<Instruction> &filling) {
    m_query.clear();
    emit queryChanged();
    m_selected = 0;
    emit selectedChanged();
    m_values.clear();
    emit valuesChanged();
    // Comes last: the view builds its form on modeChanged, and the old query and values must be
    // gone by then.
    setMode(filling);
}

void QuickPasteModel::moveDown(qsizetype count) {
    const int last = count > 0 ? int(count - 1) : 0;
    // With 3 rows, row 2 stays at 2. A highlight of 9 left from a longer list drops to 3 when 4
    // rows remain.
    setSelected(std::min(m_selected + 1, last));
}

void QuickPasteModel::moveUp() {
    setSelected(std::max(m_selected - 1, 0));
}

std::optional<int> QuickPasteModel::chosen(qsizetype count) const {
    if (m_selected >= 0 && m_selected < count)
        return m_selected;
    return std::nullopt;
}

QString QuickPasteModel::emptyMessage(bool storeHasInstructions, bool playful) {
    if (storeHasInstructions)
        return playful ? QStringLiteral("Hmm, I can't find that one.")
                       : QStringLiteral("No matches");
    return playful ? QStringLiteral("Nothing saved yet. Add your first one from my tray icon.")
                   : QStringLiteral("No saved instructions yet. Add some from the tray icon.");
}
