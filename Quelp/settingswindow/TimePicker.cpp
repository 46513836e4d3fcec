/*
 * Ties a time editor to a stored number of minutes through two callbacks: an edit goes out through
 * m_write, and refresh() brings the stored value in through m_read. The widget keeps no copy of
 * the value besides what the editor shows.
 */
#include "Quelp/settingswindow/TimePicker.h"

#include "Quelp/look/WBFont.h"
#include "Quelp/settingswindow/AlertsPresenter.h"
#include "WimbleCore/base/ClockTime.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QTimeEdit>

TimePicker::TimePicker(const QString &label, std::function<qint64()> read,
                       std::function<void(qint64)> write, QWidget *parent)
    : QWidget(parent), m_read(std::move(read)), m_write(std::move(write)),
      m_edit(new QTimeEdit(this)) {
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    auto *title = new QLabel(label, this);
    WBFont::apply(title, TextStyle::body);
    m_edit->setDisplayFormat(ClockTime::format());
    m_edit->setAccessibleName(label);
    WBFont::apply(m_edit, TextStyle::body, std::nullopt, true);
    line->addWidget(title);
    line->addWidget(m_edit);
    refresh();
    connect(m_edit, &QTimeEdit::timeChanged, this, [this](const QTime &time) {
        if (m_write)
            m_write(AlertsPresenter::minutesOf(time));
    });
}

void TimePicker::refresh() {
    // Without the blocker, setting a different time would fire timeChanged and write the value
    // just read straight back.
    const QSignalBlocker quiet(m_edit);
    m_edit->setTime(AlertsPresenter::timeOfDay(m_read ? m_read() : 0));
}
