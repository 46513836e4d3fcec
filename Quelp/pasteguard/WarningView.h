#pragma once

#include "Quelp/pasteguard/WarningChoice.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class WBButton;

// The warning's content: the shield, the title, what the paste seems to include, and the three
// answers. Return answers "hide the private parts", Escape "don't paste". Texts come in as plain
// text.
class WarningView : public QWidget {
    Q_OBJECT
public:
    using OnChoice = std::function<void(WarningChoice)>;

    // `scale` is the look's text scale: the view is baseWidth × scale wide.
    WarningView(const QStringList &rows, const QString &appName, double scale, OnChoice onChoice,
                QWidget *parent = nullptr);

    static constexpr int baseWidth = 440;

    WBButton *button(WarningChoice choice) const;
    QStringList rowTexts() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildRows(const QStringList &rows);
    double m_scale = 1.0;
    QWidget *buildButtons();

    OnChoice m_onChoice;
    QList<QLabel *> m_rows;
    WBButton *m_redacted = nullptr;
    WBButton *m_cancel = nullptr;
    WBButton *m_anyway = nullptr;
};
