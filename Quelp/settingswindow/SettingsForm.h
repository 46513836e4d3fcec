#pragma once

#include <QScrollArea>
#include <QString>

class QCheckBox;
class QLabel;
class QVBoxLayout;

// A settings page's grouped form: sections, each a header over a card of rows, in a column
// that scrolls when it is taller than the page.
class SettingsForm : public QScrollArea {
    Q_OBJECT
public:
    explicit SettingsForm(QWidget *parent = nullptr);
    // A new form filling `page` edge to edge.
    static SettingsForm *fill(QWidget *page);

    // A new section under `header`; rows go into the layout it gives.
    QVBoxLayout *section(const QString &header);
    // The header of the section made last.
    QLabel *lastHeader() const { return m_lastHeader; }
    // A fine print line: caption, secondary, wrapping.
    static QLabel *note(const QString &text, QWidget *parent = nullptr, bool secondary = true);
    // A toggle whose text wraps, added to `rows`; clicking the text flips it too. A `detail`
    // goes under the text as a fine print line.
    static QCheckBox *addToggle(QVBoxLayout *rows, const QString &text, QWidget *parent,
                                const QString &detail = {});

private:
    QWidget *m_content;
    QVBoxLayout *m_column;
    QLabel *m_lastHeader = nullptr;
};
