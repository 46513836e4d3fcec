#pragma once

#include "WimbleCore/instructions/Instruction.h"

#include <QWidget>

class QLabel;

// One saved instruction in a list: its title (with a mark when the text has blanks), two
// lines of its text, and its folder in a capsule. The highlighted row sits on a faint accent
// fill. Clicking the row reports it. A row can be given another instruction, so that a list
// keeps its rows and only changes what they show.
class InstructionRow : public QWidget {
    Q_OBJECT
public:
    explicit InstructionRow(const Instruction &item, bool highlighted = false,
                            QWidget *parent = nullptr);

    const Instruction &item() const { return m_item; }
    // Shows another instruction in the same widgets.
    void setItem(const Instruction &item);
    bool highlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    // Whether the row shows the blanks mark and the folder capsule.
    bool showsBlanksMark() const;
    bool showsFolder() const;
    QLabel *titleLabel() const { return m_title; }
    // The folder's capsule, or null when the instruction is in no folder.
    QLabel *folderTag() const;

    static constexpr double highlightOpacity = 0.16;
    // The most of the text a row looks at: more than two lines of any row's width hold.
    static constexpr qsizetype previewLimit = 400;
    // The text cut to two lines of `width` in `font`, the cut marked with an ellipsis.
    static QString twoLines(const QString &text, const QFont &font, int width);

signals:
    void clicked(const Instruction &item);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void restyleMark();
    void fitText();

    Instruction m_item;
    bool m_highlighted = false;
    QLabel *m_blanksMark = nullptr;
    QLabel *m_folder = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_title = nullptr;
    QString m_shown; // the start of the text, on one line
};
