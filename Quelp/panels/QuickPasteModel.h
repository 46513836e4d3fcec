#pragma once

#include "WimbleCore/instructions/Instruction.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <optional>

// The state of the quick-paste panel's content: the search text, the highlighted row, whether
// the panel searches or fills in the blanks of one instruction, and the values typed for them.
// Also the rules the keys follow. Plain state: the panel resets it before every showing.
class QuickPasteModel : public QObject {
    Q_OBJECT
public:
    enum class Mode { fill, search };

    using QObject::QObject;

    const QString &query() const { return m_query; }
    int selected() const { return m_selected; }
    Mode mode() const { return m_mode; }
    // The instruction being filled in; absent in search mode.
    const std::optional<Instruction> &filling() const { return m_filling; }
    const QHash<QString, QString> &values() const { return m_values; }

    // Every change of the search text puts the highlight back on the first row.
    void setQuery(const QString &query);
    void setSelected(int selected);
    void setValues(const QHash<QString, QString> &values);
    void setValue(const QString &name, const QString &value);
    // Fill mode for an instruction, or search mode with none.
    void setMode(const std::optional<Instruction> &filling);
    // Empty search, first row, no values; fill mode for `filling`, else search.
    void reset(const std::optional<Instruction> &filling = std::nullopt);

    // Down: one row further, at most to the last of `count` rows (0 when there are none).
    void moveDown(qsizetype count);
    // Up: one row back, at least to the first.
    void moveUp();
    // The highlighted row among `count` rows; absent when it is none of them.
    std::optional<int> chosen(qsizetype count) const;

    // The line shown when nothing matches.
    static QString emptyMessage(bool storeHasInstructions, bool playful);

signals:
    void queryChanged();
    void selectedChanged();
    void modeChanged();
    void valuesChanged();

private:
    QString m_query;
    int m_selected = 0;
    Mode m_mode = Mode::search;
    std::optional<Instruction> m_filling;
    QHash<QString, QString> m_values;
};
