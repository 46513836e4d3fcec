#pragma once

#include "WimbleCore/instructions/Instruction.h"

#include <QList>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QuickPasteModel;

// The form for the blanks of one instruction: a labelled field per blank, then Cancel and
// Paste. It edits only the values of the model it is given; what the values turn into is the
// panel's business.
class FillBlanksView : public QWidget {
    Q_OBJECT
public:
    FillBlanksView(const Instruction &instruction, QuickPasteModel &values,
                   std::function<void()> onDone, std::function<void()> onCancel,
                   QWidget *parent = nullptr);

    // The label of a blank: its first character upper-cased.
    static QString label(const QString &name);
    QList<QLineEdit *> fields() const { return m_fields; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void submitted(int index);
    void fitFields();

    Instruction m_instruction;
    QStringList m_names;
    QList<QLineEdit *> m_fields;
    QList<QLabel *> m_labels;
    QScrollArea *m_scroll = nullptr;
    std::function<void()> m_onDone;
    std::function<void()> m_onCancel;
};
