#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QTimeEdit;

// A time of day with no date, kept as minutes after midnight (the quiet time's start and end):
// its label, then hours and minutes in the locale's short form. Picking a time stores it at
// once; `refresh` shows the stored value again.
class TimePicker : public QWidget {
    Q_OBJECT
public:
    TimePicker(const QString &label, std::function<qint64()> read,
               std::function<void(qint64)> write, QWidget *parent = nullptr);

    void refresh();
    QTimeEdit *edit() const { return m_edit; }

private:
    std::function<qint64()> m_read;
    std::function<void(qint64)> m_write;
    QTimeEdit *m_edit;
};
